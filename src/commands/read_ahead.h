#pragma once
#include "core/formats/format.h"

#include <condition_variable>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace qm {

// Reads graphs on a thread of its own, a few batches ahead of the caller,
// so that reading a long conversion and writing it (laying out the text,
// the system's writes) take two cores; given `prepare`, more threads work on
// the batches between the two (nauty's decoding, the tree test), each on
// whole batches, which the caller still gets in the order read. The writing
// stays on the calling thread, where nauty's writers keep their buffer for
// the life of the program. A few batches circulate, their graphs' storage
// reused, so memory stays at a few batches of graphs.
class ReadAhead {
public:
    struct Batch {
        std::vector<NamedGraph> graphs; // the first `used` are read
        std::size_t used = 0;
        std::size_t numbers = 0; // vertices and list entries (or bytes) in them, to bound a batch
        const std::string* file = nullptr; // where they were read
        std::vector<std::uint8_t> marks;   // what `prepare` found of each graph
        std::uint64_t sequence = 0;        // its place in the order read
    };
    // Fills batches (freeBatch, handOver) until the input ends; runs on the
    // reading thread and may throw.
    using Read = std::function<void(ReadAhead&)>;
    // Works on one batch read, on preparing thread `preparer` (0, 1, ...:
    // what a thread keeps for itself is indexed by it); may throw, which the
    // caller then gets in place of that batch.
    using Prepare = std::function<void(Batch&, unsigned preparer)>;

    explicit ReadAhead(Read read, Prepare prepare = {}, unsigned preparers = 1);
    // Abandons the reading (it ends at its next batch) and the preparing,
    // and waits for them.
    ~ReadAhead() { abandon(); }
    ReadAhead(const ReadAhead&) = delete;
    ReadAhead& operator=(const ReadAhead&) = delete;

    // The reading side: an empty batch to fill, none once abandoned; a full
    // one handed over.
    Batch* freeBatch();
    void handOver(Batch* batch);

    // The calling side: the next batch in the order read, none after the
    // last; throws what the reading or the preparing threw once the batches
    // before it are taken. A batch taken is given back when its graphs are
    // written.
    Batch* next();
    void giveBack(Batch* batch);
    void abandon();

private:
    void readAll();
    void prepareAll(unsigned preparer);

    Read read_;
    Prepare prepare_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Batch> batches_;
    std::deque<Batch*> full_, free_;           // read, in order; empty
    std::map<std::uint64_t, Batch*> prepared_; // by sequence
    std::uint64_t handedOver_ = 0, taken_ = 0;
    bool ended_ = false; // the reading has ended
    unsigned preparing_ = 0; // preparing threads still running
    bool abandoned_ = false;
    std::exception_ptr error_, prepareError_;
    std::uint64_t prepareErrorAt_ = 0; // the sequence of the batch it came from
    std::thread thread_;
    std::vector<std::thread> preparers_;
};

} // namespace qm
