#pragma once
#include "search/rooted_ball.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <utility>
#include <vector>

namespace qm {

// How ParentJars::at finds a nearest common ancestor. Walking up parent links
// costs a step per level between the vertices and their ancestor, and nothing
// to build; the sparse table answers in constant time but costs b log b to
// build for a ball of b vertices. Automatic walks when the ball is shallow.
enum class JarsLookup : std::uint8_t { Automatic, ParentWalk, SparseTable };

// The Parent-Jars "matrix" of a rooted tree: the level of the nearest common
// ancestor of two vertices under the root its ball was built for. Only the
// vertices the ball holds are answered (the search never asks for others;
// for them at() gives 0). Memory is linear in the ball, or b log b with the
// sparse table, never n x n. The ball must outlive the table and stay as it
// was when the table was built.
struct ParentJars {
    const RootedBall* ball = nullptr;
    // Row k, position i: the smallest level among preorder positions
    // i .. i + 2^k - 1; rows of `span` entries each.
    std::vector<i32> sparse;
    i32 span = 0;
    JarsLookup lookup = JarsLookup::ParentWalk;

    bool built() const { return ball != nullptr; }
    i32 at(i32 u, i32 w) const
    {
        const i32 a = ball->local(u);
        const i32 b = ball->local(w);
        if (a < 0 || b < 0)
            return 0;
        return lookup == JarsLookup::SparseTable ? tableAt(a, b) : walkAt(a, b);
    }

    // Both take local numbers.
    i32 walkAt(i32 a, i32 b) const;
    i32 tableAt(i32 a, i32 b) const;
};

// Balls of more rows than this use the sparse table under
// JarsLookup::Automatic.
inline constexpr i32 parentWalkDepthLimit = 8;

// The table for `ball`, built afresh (its sparse table, when chosen, reuses
// the memory `jars` had).
void buildParentJars(ParentJars& jars, const RootedBall& ball, JarsLookup lookup = JarsLookup::Automatic);

inline i32 ParentJars::walkAt(i32 a, i32 b) const
{
    const auto& parent = ball->parent;
    const auto& level = ball->level;
    i32 la = level[static_cast<std::size_t>(a)];
    i32 lb = level[static_cast<std::size_t>(b)];
    for (; la > lb; --la)
        a = parent[static_cast<std::size_t>(a)];
    for (; lb > la; --lb)
        b = parent[static_cast<std::size_t>(b)];
    for (; a != b; --la) {
        a = parent[static_cast<std::size_t>(a)];
        b = parent[static_cast<std::size_t>(b)];
    }
    return la;
}

inline i32 ParentJars::tableAt(i32 a, i32 b) const
{
    i32 pa = ball->preorder[static_cast<std::size_t>(a)];
    i32 pb = ball->preorder[static_cast<std::size_t>(b)];
    if (pa == pb)
        return ball->level[static_cast<std::size_t>(a)];
    if (pa > pb)
        std::swap(pa, pb);
    // The shallowest vertex after the first up to the second in preorder is
    // the child of the common ancestor on the way to the second.
    const auto length = static_cast<std::uint32_t>(pb - pa);
    const int row = std::bit_width(length) - 1;
    const auto base = static_cast<std::size_t>(row) * static_cast<std::size_t>(span);
    const i32 left = sparse[base + static_cast<std::size_t>(pa + 1)];
    const i32 right = sparse[base + static_cast<std::size_t>(pb + 1 - (i32{1} << row))];
    return std::min(left, right) - 1;
}

} // namespace qm
