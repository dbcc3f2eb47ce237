#pragma once
#include "core/memory.h"
#include "search/solution.h"
#include "search/unit_search.h"

#include <functional>
#include <memory>
#include <new>
#include <utility>

namespace qm {

// The line of underscores and the count line that close most blocks; a run
// the user stopped says so just before them.
void writeCountBlock(const SolutionRun& run, const SolutionEnd& end);

// What a closed form found, with what a run that tried no roots leaves.
SolutionEnd endOf(const FoundSoFar& found);

// Runs the allocations of a solution that has its own out-of-memory words,
// turning a failure into those words.
template <class Work>
void allocateOrSay(const OutOfMemory& words, Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        throw words;
    }
}

// A closed form whose substitutions come unit by unit (a place along the
// target, a first image, a root), on the run's threads: each worker gets
// the state make() gives it, and step(state, unit, out) hands on the
// substitutions of one unit in order.
template <class State>
FoundSoFar eachUnit(const SolutionRun& run, i32 units, i32 blockUnits, const std::function<State()>& make,
                    const std::function<bool(State&, i32, FoundWriter&)>& step);

template <class State>
class UnitsOf final : public UnitSearch {
public:
    using Step = std::function<bool(State&, i32, FoundWriter&)>;
    UnitsOf(State state, const Step& step) : state_(std::move(state)), step_(step) {}
    bool search(i32 unit, FoundWriter& out) override { return step_(state_, unit, out); }

private:
    State state_;
    const Step& step_;
};

template <class State>
FoundSoFar eachUnit(const SolutionRun& run, i32 units, i32 blockUnits, const std::function<State()>& make,
                    const std::function<bool(State&, i32, FoundWriter&)>& step)
{
    const UnitRun each{units,
                       std::max(blockUnits, 1),
                       run.jobs,
                       run.stop,
                       run.sink.recordSize(run.pattern.vertexCount, run.target.vertexCount),
                       run.target.vertexCount,
                       0,
                       [&] { return std::make_unique<UnitsOf<State>>(make(), step); }};
    return searchUnits(each, run.sink, run.observer);
}

} // namespace qm
