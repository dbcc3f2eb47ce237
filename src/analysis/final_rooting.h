#pragma once
#include "core/graph.h"

#include <utility>
#include <vector>

namespace qm {

// A tree as rooting it in turn at every vertex of at least minDegree
// neighbours up to lastRoot (in increasing order), then at `root`, leaves
// it, without rooting it that often: the vertices in breadth-first places
// from `root` (each vertex's children together, in their order now: those
// of place i at childStart[i] .. childStart[i + 1]), and by place the
// latest of those roots in the vertex's part of the tree (the largest, 0
// for none) and its height. A run lists first the neighbours towards one of
// the roots, the most recent first, then the others in their order now, so
// this is all the rootings leave. A few passes over the tree, whatever the
// number of rootings.
struct RootingsFrom {
    std::vector<i32> order;      // place -> vertex
    std::vector<i32> childStart; // one past the last place at the end
    std::vector<i32> parentAt;   // place of the parent, -1 for the root
    std::vector<i32> latest;
    std::vector<i32> height;

    // The places of place i's children in the order its run gives them.
    void children(i32 i, std::vector<i32>& out) const;

private:
    mutable std::vector<std::pair<i32, i32>> stamped_;
};

RootingsFrom rootingsFrom(const Graph& tree, i32 root, i32 lastRoot, i32 minDegree);

// Leaves `tree` as those rootings and lastRoot's (lastRoot itself of such a
// degree) would: its runs, rooted at lastRoot with its levels, heights and
// degrees, `levels` released.
void rootAfterRootings(Graph& tree, i32 lastRoot, i32 minDegree);

} // namespace qm
