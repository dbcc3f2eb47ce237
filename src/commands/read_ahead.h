#pragma once
#include "core/formats/format.h"

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

// Reads graphs on a thread of its own, a few batches ahead of the caller,
// so that reading a long conversion (nauty's decoding) and writing it (the
// tree test, laying out the text, the system's writes) take two cores. The
// writing stays on the calling thread, where nauty's writers keep their
// buffer for the life of the program. A few batches circulate, their
// graphs' storage reused, so memory stays at a few batches of graphs.
class ReadAhead {
public:
    struct Batch {
        std::vector<NamedGraph> graphs; // the first `used` are read
        std::size_t used = 0;
        std::size_t numbers = 0; // vertices and list entries in them, to bound a batch
        const std::string* file = nullptr; // where they were read
    };
    // Fills batches (freeBatch, handOver) until the input ends; runs on the
    // reading thread and may throw.
    using Read = std::function<void(ReadAhead&)>;

    explicit ReadAhead(Read read);
    // Abandons the reading (it ends at its next batch) and waits for it.
    ~ReadAhead() { abandon(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The reading side: an empty batch to fill, none once abandoned; a full
    // one handed over.
    Batch* freeBatch();
    void handOver(Batch* batch);

    // The calling side: the next batch in the order read, none after the
    // last; throws what the reading threw once the batches before it are
    // taken. A batch taken is given back when its graphs are written.
    Batch* next();
    void giveBack(Batch* batch);
    void abandon();

private:
    void readAll();

    Read read_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Batch> batches_;
    std::deque<Batch*> full_, free_;
    bool ended_ = false;
    bool abandoned_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

} // namespace qm
