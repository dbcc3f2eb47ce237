#pragma once
#include "core/graph.h"
#include "core/user_interface.h"

namespace qm {

// True when vertex j occurs in vertex i's run (i's run only).
bool isAdjacent(const Graph& graph, i32 i, i32 j);

// True when the adjacency is symmetric: j in i's run exactly when i in j's.
// Linear in the number of FO entries.
bool isSymmetric(const Graph& graph);

// Counts components, edges and cycle rank into the record and tells whether
// the graph is a tree. Call once per loaded graph, after isSymmetric. A graph
// of size 0 first shows "Attention" / "Error in data". A run that names one
// neighbour twice is never a tree. Linear in the number of FO entries.
bool checkTree(Graph& graph, UserInterface& ui);

} // namespace qm
