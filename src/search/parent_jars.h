#pragma once
#include "core/graph.h"
#include "core/user_interface.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm {

// How ParentJars::at finds a nearest common ancestor. Walking up parent links
// costs a step per level between the vertices and their ancestor, and nothing
// to build; the sparse table answers in constant time but costs n log n to
// build. Automatic walks when the depth limit is small.
enum class JarsLookup : std::uint8_t { Automatic, ParentWalk, SparseTable };

// The Parent-Jars "matrix" of a rooted tree: the level of the nearest common
// ancestor of two vertices under the root it was built for. Only vertices on
// levels 0 .. depthLimit are answered exactly (the search never asks for
// others; for them at() gives 0). Memory is linear in the tree's size, or
// n log n with the sparse table, never n x n. Tables keep vertex k at k - 1.
struct ParentJars {
    std::vector<i32> parent; // 0 for the root
    std::vector<i32> level;
    // Depth-first preorder position among the vertices on levels
    // 0 .. depthLimit (children in child order), -1 for the others; subtreeEnd
    // is one past the last position of the vertex's subtree so truncated.
    // Within one level row, preorder is the row order.
    std::vector<i32> preorder;
    std::vector<i32> subtreeEnd;
    // Row k, position i: the smallest level among preorder positions
    // i .. i + 2^k - 1; rows of `span` entries each.
    std::vector<i32> sparse;
    i32 span = 0;
    i32 depthLimit = -1;
    JarsLookup lookup = JarsLookup::ParentWalk;

    bool built() const { return depthLimit >= 0; }
    i32 at(i32 u, i32 w) const
    {
        return lookup == JarsLookup::SparseTable ? tableAt(u, w) : walkAt(u, w);
    }

    i32 walkAt(i32 u, i32 w) const;
    i32 tableAt(i32 u, i32 w) const;
};

// Depth limits up to this walk parent links under JarsLookup::Automatic.
inline constexpr i32 parentWalkDepthLimit = 8;

// Builds the table for the graph's current root (levels built), answering
// pairs on levels 0 .. patternHeight. Sets the progress maximum to the vertex
// count and steps it once per vertex on levels 1 .. patternHeight (the
// position is not reset). Iterative.
ParentJars buildParentJars(const Graph& graph, i32 patternHeight, UserInterface& ui,
                           JarsLookup lookup = JarsLookup::Automatic);

inline i32 ParentJars::walkAt(i32 u, i32 w) const
{
    auto lu = level[static_cast<std::size_t>(u - 1)];
    auto lw = level[static_cast<std::size_t>(w - 1)];
    if (lu > depthLimit || lw > depthLimit)
        return 0;
    for (; lu > lw; --lu)
        u = parent[static_cast<std::size_t>(u - 1)];
    for (; lw > lu; --lw)
        w = parent[static_cast<std::size_t>(w - 1)];
    for (; u != w; --lu) {
        u = parent[static_cast<std::size_t>(u - 1)];
        w = parent[static_cast<std::size_t>(w - 1)];
    }
    return lu;
}

inline i32 ParentJars::tableAt(i32 u, i32 w) const
{
    auto a = preorder[static_cast<std::size_t>(u - 1)];
    auto b = preorder[static_cast<std::size_t>(w - 1)];
    if (a < 0 || b < 0)
        return 0;
    if (a == b)
        return level[static_cast<std::size_t>(u - 1)];
    if (a > b)
        std::swap(a, b);
    // The shallowest vertex after u up to w in preorder is the child of the
    // common ancestor on the way to w.
    const auto length = static_cast<std::uint32_t>(b - a);
    const int row = std::bit_width(length) - 1;
    const auto base = static_cast<std::size_t>(row) * static_cast<std::size_t>(span);
    const i32 left = sparse[base + static_cast<std::size_t>(a + 1)];
    const i32 right = sparse[base + static_cast<std::size_t>(b + 1 - (i32{1} << row))];
    return std::min(left, right) - 1;
}

} // namespace qm
