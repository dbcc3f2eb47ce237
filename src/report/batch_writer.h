#pragma once
#include "report/report_file.h"

#include <atomic>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

namespace qm {

// Writes a report's whole-line batches on a thread of its own, one batch
// while the next is filled: the write(2) of a megabyte costs about what
// numbering its lines does, and the two then overlap. One batch waits at
// most; handing over the next waits until it is written. Once a write has
// failed nothing more is written (writeWholeLines cut back what part of
// the batch reached the file). Without a thread to be had (a tight memory
// limit) batches are written as they are handed over.
class BatchWriter {
public:
    explicit BatchWriter(const ReportFile& file);
    BatchWriter(const BatchWriter&) = delete;
    BatchWriter& operator=(const BatchWriter&) = delete;
    ~BatchWriter() { finish(); }

    // Takes the bytes of `batch`, which comes back empty (with its room).
    void write(std::string& batch);
    // True once a write has failed; cheap, for asking after every line.
    bool failed() const { return failed_.load(std::memory_order_acquire); }
    // Writes what waits and ends the thread. The system's error number of
    // the failed write, or 0.
    int finish();

private:
    void writeAll();
    void writeNow(const std::string& batch);

    const ReportFile file_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::string waiting_; // handed over, not yet taken
    bool full_ = false;
    bool finishing_ = false;
    std::atomic<bool> failed_{false};
    int errorNumber_ = 0; // set before failed_
    std::thread thread_;
};

} // namespace qm
