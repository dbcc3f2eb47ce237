#pragma once
#include "search/solution.h"

namespace qm {

// Lowest-numbered vertex of degree 1, after rooting the graph there.
i32 firstEndVertex(Graph& graph);
// Second-lowest-numbered vertex of degree 1, after rooting the graph there.
i32 secondEndVertex(Graph& graph);
// Lowest-numbered vertex whose degree is not 1; does not re-root.
i32 starCentre(const Graph& graph);

SolutionEnd solveChainIntoChain(const SolutionRun& run);
SolutionEnd solveChainIntoStar(const SolutionRun& run);
SolutionEnd solveChainIntoTree(const SolutionRun& run);

} // namespace qm
