#pragma once
#include "core/graph.h"
#include "core/user_interface.h"

namespace qm {

// The Parent-Jars "matrix" of a rooted tree: the level of the nearest common
// ancestor of two vertices under the current root. Only pairs of vertices on
// levels 0 .. depthLimit are answered (the search never asks for others), and
// the memory is linear in the tree's size instead of n x n.
struct ParentJars {
    // Filled by buildParentJars; private to its implementation.
    std::vector<i32> parent;
    std::vector<i32> level;
    i32 depthLimit = -1;

    bool built() const { return depthLimit >= 0; }
    // Level of the nearest common ancestor of u and w (1-based vertices, both
    // on levels 0 .. depthLimit).
    i32 at(i32 u, i32 w) const;
};

// Builds the table for the graph's current root, answering pairs on levels
// 0 .. patternHeight. Sets the progress maximum to the vertex count and steps
// it once per vertex on levels 1 .. patternHeight (the position is not reset).
ParentJars buildParentJars(const Graph& graph, i32 patternHeight, UserInterface& ui);

} // namespace qm
