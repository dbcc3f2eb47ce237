#pragma once
#include "report/report_file.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

namespace qm {

// Writes a report's lines on a thread of its own, one write(2) each, so that
// finding and formatting the next lines goes on while the disk takes the
// last ones. Lines handed over wait in a bounded buffer: a writer that falls
// behind holds the one handing over until there is room again. An idle
// writer is woken once a few lines wait, or takes what waits after a few
// milliseconds, so that a run writing line after line does not pay for a
// wake-up each, while a slow one still has its lines on disk at once. Once
// a write fails, nothing after that line is written (see writeWholeLine).
// Nothing spins: both sides sleep on a condition.
class LineWriter {
public:
    // Bytes of lines that may wait at once (a longer line still goes, alone).
    static constexpr std::size_t capacity = std::size_t{256} << 10;
    // Bytes that wake an idle writer, and how long it lets fewer wait.
    static constexpr std::size_t wakeBytes = std::size_t{16} << 10;
    static constexpr int lingerMilliseconds = 5;

    explicit LineWriter(const ReportFile& file);
    LineWriter(const LineWriter&) = delete;
    LineWriter& operator=(const LineWriter&) = delete;
    ~LineWriter();

    // Queues one line, its line end included.
    void push(std::string_view line);
    // True once a write has failed; cheap, for asking after every line.
    bool failed() const { return failed_.load(std::memory_order_relaxed); }
    // Writes what waits, then ends the thread. Returns the system's error
    // number of the failed write, or 0.
    int finish();

private:
    // Lines end to end, line k ending at ends[k].
    struct Lines {
        std::string bytes;
        std::vector<std::size_t> ends;
        bool empty() const { return ends.empty(); }
        void clear()
        {
            bytes.clear();
            ends.clear();
        }
    };
    void writeAll();
    // Writes one line unless an earlier one failed.
    void write(std::string_view line);

    const ReportFile file_;
    std::mutex mutex_;
    std::condition_variable linesWaiting_, roomAgain_;
    Lines waiting_;         // filled under the mutex
    bool finishing_ = false;
    // Asleep until a line comes, then lingering a moment for more.
    enum class Writer { Busy, Asleep, Lingering } writer_ = Writer::Busy;
    bool pusherWaits_ = false;
    std::atomic<bool> failed_{false};
    int errorNumber_ = 0;   // set by the writer before failed_
    std::thread thread_;
};

} // namespace qm
