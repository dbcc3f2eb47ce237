#pragma once
#include "search/solution.h"

namespace qm {

// A one-vertex pattern goes onto every target vertex in turn.
SolutionEnd solvePointPattern(const SolutionRun& run);
// A Tree pattern has no substitution into a Chain or a Star.
SolutionEnd solveTreeIntoChain(const SolutionRun& run);
SolutionEnd solveTreeIntoStar(const SolutionRun& run);

} // namespace qm
