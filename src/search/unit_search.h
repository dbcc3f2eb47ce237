#pragma once
// A solution that tries its units one after the other (target vertices as
// roots, or the places of a closed form), on several threads: blocks of
// units go to the workers, what they find comes back in the units' order.
#include "search/found.h"

#include <functional>
#include <memory>
#include <stop_token>

namespace qm {

// One worker's own state: its scratch and its own view of the target.
class UnitSearch {
public:
    virtual ~UnitSearch() = default;
    // Tries unit `unit`, handing on what it finds. Units come to one worker
    // in increasing order, with gaps where other workers took them. False
    // once the run is to end.
    virtual bool search(i32 unit, FoundWriter& out) = 0;
};

struct UnitRun {
    i32 units = 0; // 1 .. units
    // Units per block at most: fewer for costly units. A run of few units
    // takes fewer, so every worker gets several blocks.
    i32 blockUnits = 256;
    unsigned jobs = 1;
    std::stop_token stop;
    // The sink's record size for this run.
    std::size_t recordSize = 0;
    // What the observer is told of accepted roots.
    i32 targetSize = 0;
    std::int64_t listSteps = 0;
    // Makes a worker's search, on that worker, when it takes its first block.
    std::function<std::unique_ptr<UnitSearch>()> makeSearch;
};

// Tries every unit, and gives the sink and the observer what was found,
// on this thread, in the order of the units. A worker that gets ahead of
// the delivery waits once it holds a few parts. Exceptions from the
// searches (out of memory) are thrown here, after what came before them.
FoundSoFar searchUnits(const UnitRun& run, SubstitutionSink& sink, RunObserver& observer);

} // namespace qm
