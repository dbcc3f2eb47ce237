#pragma once
#include "core/formats/format.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

// Reads graphs on a thread of its own, a few batches ahead of the caller,
// so that reading a long conversion (nauty's decoding) and writing it
// (laying out the text, the system's writes) take two cores; a third, when
// given `prepare`, works on each batch between the two (the tree test). The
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
        std::vector<std::uint8_t> marks;   // what `prepare` found of each graph
    };
    // Fills batches (freeBatch, handOver) until the input ends; runs on the
    // reading thread and may throw.
    using Read = std::function<void(ReadAhead&)>;
    // Works on one batch read, on the preparing thread; may throw, which
    // the caller then gets in place of that batch.
    using Prepare = std::function<void(Batch&)>;

    explicit ReadAhead(Read read, Prepare prepare = {});
    // Abandons the reading (it ends at its next batch) and the preparing,
    // and waits for both.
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
    void prepareAll();

    Read read_;
    Prepare prepare_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Batch> batches_;
    // Batches read (and, with `prepare`, those prepared), in order.
    std::deque<Batch*> full_, prepared_, free_;
    bool ended_ = false;         // the reading has ended
    bool preparingEnded_ = false; // the preparing has ended
    bool abandoned_ = false;
    std::exception_ptr error_, prepareError_;
    std::thread thread_, preparing_;
};

} // namespace qm
