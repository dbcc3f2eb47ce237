#pragma once
#include "search/run_state.h"

namespace qm {

void solveStarIntoChain(ComparisonRun& run);
void solveStarIntoStar(ComparisonRun& run);
void solveStarIntoTree(ComparisonRun& run);

} // namespace qm
