#pragma once
#include "search/solution.h"

namespace qm {

SolutionEnd solveStarIntoChain(const SolutionRun& run);
SolutionEnd solveStarIntoStar(const SolutionRun& run);
SolutionEnd solveStarIntoTree(const SolutionRun& run);

} // namespace qm
