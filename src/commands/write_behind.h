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

// Writes graphs on a thread of its own, in the order they are handed over,
// so that reading a long conversion (nauty's decoding, the tree test) and
// writing it (laying out the text, the system's writes) take two cores. The
// caller fills a batch, hands it over and takes the next free one; a few
// batches circulate, their graphs' storage reused, so memory stays at a few
// batches of graphs.
class WriteBehind {
public:
    struct Batch {
        std::vector<NamedGraph> graphs; // the first `used` are to be written
        std::size_t used = 0;
        std::size_t numbers = 0; // vertices and list entries in them, to bound a batch
        const std::string* file = nullptr; // where they were read
    };
    // Writes one batch; runs on the writing thread and may throw.
    using Write = std::function<void(const Batch&)>;

    explicit WriteBehind(Write write);
    // Abandons what was not written and ends the thread; so does destruction.
    void abandon();
    ~WriteBehind() { abandon(); }
    WriteBehind(const WriteBehind&) = delete;
    WriteBehind& operator=(const WriteBehind&) = delete;

    // An empty batch to fill; none once writing has failed (finish() then
    // says why).
    Batch* freeBatch();
    void handOver(Batch* batch);
    // Waits until every batch handed over is written; throws what the
    // writing threw.
    void finish();

private:
    void writeAll();

    Write write_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::vector<Batch> batches_;
    std::deque<Batch*> full_, free_;
    bool finishing_ = false;
    bool abandoned_ = false;
    std::exception_ptr error_;
    std::thread thread_;
};

} // namespace qm
