#pragma once
#include "search/run_state.h"

namespace qm {

// A one-vertex pattern goes onto every target vertex in turn.
void solvePointPattern(ComparisonRun& run);
// A Tree pattern has no substitution into a Chain or a Star.
void solveTreeIntoChain(ComparisonRun& run);
void solveTreeIntoStar(ComparisonRun& run);

} // namespace qm
