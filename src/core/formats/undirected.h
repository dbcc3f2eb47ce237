#pragma once
#include "core/graph.h"

namespace qm {

// True when the lists describe an undirected graph, loops and repeated
// edges included: each w in v's list as often as v in w's (a loop once).
// What the formats other than a library's can hold. O(E log E).
bool listsAgreeBothWays(const Graph& graph);

} // namespace qm
