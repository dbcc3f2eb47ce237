#pragma once
// What every solution of a comparison (the general method and the closed
// forms) is given and gives back.
#include "core/graph.h"
#include "counting/fit_table.h"
#include "search/parent_jars.h"
#include "search/substitution_sink.h"

#include <cstdint>
#include <stop_token>

namespace qm {

// How the graphs are to be left as the literal method's rootings leave them,
// for the step after the run: a million vertices are walked only once the
// report section is whole.
struct FinalState {
    // The target as rooting it in turn at every vertex of at least
    // minDegree neighbours up to lastRoot leaves it; 0: no vertex was rooted.
    i32 lastRoot = 0;
    i32 minDegree = 0;
    // The last of those roots whose levels the literal method built:
    // lastRoot itself keeps its levels, an earlier one its widest level.
    i32 lastLevelledRoot = 0;
    // No vertex was rooted, but the run dropped the target's levels: they
    // are built again.
    bool levelsAgain = false;
    // The pattern's candidate lists as target root listsRoot builds them;
    // 0: as they were.
    i32 listsRoot = 0;
};

// One solution's run: the pattern rooted at patternRoot with its levels built.
struct SolutionRun {
    Graph& pattern;
    Graph& target;
    i32 patternRoot = 0;
    i32 maxPatternDegree = 0;
    i32 patternHeight = 0;
    unsigned jobs = 1;
    std::stop_token stop;
    SubstitutionSink& sink;
    RunObserver& observer;
    // The memory the general method's fit table may take; tests shrink it
    // to see the search work with the kinds it had to leave out.
    FitTable::Limits fitLimits;
};

// How a solution ended.
struct SolutionEnd {
    std::int64_t substitutions = 0;
    bool stopped = false;    // a stop was requested
    bool sinkFailed = false; // the sink could take no more
    i32 lastTried = 0;       // the last target vertex tried as a root (0 for a closed form)
    FinalState left;
};

} // namespace qm
