#pragma once
#include "core/graph.h"
#include "counting/fit_table.h"
#include "search/parent_jars.h"
#include "search/solution.h"
#include "search/substitution_sink.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <stop_token>
#include <vector>

namespace qm {

using Clock = std::chrono::system_clock;

// How a comparison runs.
struct RunOptions {
    // Threads that search (at least one); the calling thread takes what
    // they find, in order. The same substitutions, in the same order, at
    // every count.
    unsigned jobs = 1;
    std::stop_token stop;
    // Told the run's steps as it goes, on the calling thread.
    std::vector<RunObserver*> observers;
    // Where the start and finish times come from; tests fix them.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    // The general method's fit table may take this much memory.
    FitTable::Limits fitLimits;
};

// One comparison: the pattern embedded into the target. Both must be
// accepted, classified trees rooted at least once; the run re-roots them.
struct ComparisonParams {
    Graph& pattern;
    Graph& target;
    RunOptions options;
};

enum class RunEnd {
    Finished,
    Stopped,    // a stop was requested; the body says so
    SinkFailed, // the sink could take no more (the report could not be written)
};

// How a comparison went.
struct ComparisonOutcome {
    std::int64_t substitutions = 0;
    RunEnd end = RunEnd::Finished;
    i32 patternRoot = 0; // the first pattern vertex of the largest degree
    i32 maxPatternDegree = 0;
    i32 patternHeight = 0;
    // The last target vertex tried as a root; 0 when none was (or the
    // solution tries no roots).
    i32 targetRoot = 0;
    // Taken just before the shape dispatch and after the last line of the
    // solution body.
    Clock::time_point started, finished;
    // How settleGraphs leaves the graphs.
    FinalState left;
};

// Finds every embedding of the pattern into the target and hands the
// solution body of a report section to `sink`: the lines and the
// substitutions, numbered from 1, in the literal method's order. The
// pattern is rooted at choosePatternRoot's vertex with its levels built;
// a pair of shapes with a closed form is solved by it (solveSpecialShape),
// any other by the general method. Throws std::bad_alloc or OutOfMemory
// when memory runs out (what was handed on stays a whole prefix).
ComparisonOutcome compareTrees(const ComparisonParams& params, SubstitutionSink& sink);

// The step after the run: leaves both graphs as the literal method's run
// leaves them (the target's runs, root and levels, the pattern's candidate
// lists), from what compareTrees returned. May walk the whole target.
void settleGraphs(Graph& pattern, Graph& target, const ComparisonOutcome& outcome,
                  JarsLookup lookup = JarsLookup::Automatic);

// True when every pattern level is no wider than the same target level.
bool levelWidthsFit(const Graph& pattern, const Graph& target, i32 patternHeight);

struct PatternRoot {
    i32 vertex = 1;
    i32 degree = 0;
};

// The lowest-numbered vertex of the largest degree (vertex 1 and degree 0 for
// an empty graph).
PatternRoot choosePatternRoot(const Graph& pattern);

} // namespace qm
