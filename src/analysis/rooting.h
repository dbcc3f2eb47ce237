#pragma once
#include "core/graph.h"

namespace qm {

// Hangs the tree from vertex r (1-based): sets root, every vertex's degree,
// level and height, moves each vertex's parent to the front of its run (the
// other entries keep their order) and releases `levels`. Iterative and linear;
// the graph must be a tree that passed checkTree.
void rootTree(Graph& graph, i32 r);

// Builds `levels` and maxLevelWidth for the current root: row 0 holds the
// root; row L+1 holds, for each vertex of row L in row order, its children in
// run order.
void buildLevels(Graph& graph);

// The number of vertices on the widest level of the tree rooted at r: the
// maxLevelWidth buildLevels would set there. Linear; changes nothing.
i32 widestLevelFrom(const Graph& graph, i32 r);

} // namespace qm
