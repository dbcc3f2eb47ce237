#pragma once
#include "search/run_state.h"

namespace qm {

// The steps of the general method that do not depend on how the target is
// rooted: the pattern's table once per run, then, for each accepted target
// root, the target's table, the lists and the search.

// Writes " Root of Graph 1: ", builds the pattern's ball and table (status
// and progress as for a table build) and sizes the search arrays.
void preparePattern(ComparisonRun& run);

// Everything for one accepted target root, in the order of the run: its
// " Root of Graph 2: " line, the target's table over the ball that `build`
// fills for run.targetRoot (rows 0 .. patternHeight-1), the lists, then the
// search. Status texts and progress as the run shows them.
template <class BuildBall>
void searchTargetRoot(ComparisonRun& run, BuildBall&& build);

// The parts of searchTargetRoot around the ball.
void announceTargetRoot(ComparisonRun& run);
void searchBuiltBall(ComparisonRun& run);

template <class BuildBall>
void searchTargetRoot(ComparisonRun& run, BuildBall&& build)
{
    announceTargetRoot(run);
    build(run.targetBall);
    searchBuiltBall(run);
}

} // namespace qm
