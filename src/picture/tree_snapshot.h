#pragma once
#include "core/graph.h"

#include <cstddef>
#include <span>
#include <vector>

namespace qm::picture {

// What painting a drawn tree needs, copied from the graph when it is drawn:
// a paint never reads the graph, which a comparison run re-roots afterwards.
// Per level row its vertices in order; per vertex (in the same flat order)
// the rank of its parent in the row above and its place in the drawing order
// (depth first, a vertex before its children, children in run order). Three
// integers a vertex.
struct TreeSnapshot {
    Levels levels;
    std::vector<i32> parentRank; // -1 for the root
    std::vector<i32> drawOrder;
    i32 maxLevelWidth = 0;

    bool empty() const { return levels.empty(); }
    std::size_t vertexCount() const { return levels.vertices().size(); }
    std::size_t rowCount() const { return levels.size(); }
    i32 rowSize(std::size_t row) const { return static_cast<i32>(levels[row].size()); }
    std::span<const i32> rowOf(const std::vector<i32>& field, std::size_t row) const
    {
        return std::span<const i32>(field).subspan(levels.rowStart(row), levels[row].size());
    }
    // The flat index of the parent of the vertex at flat index k, on row `row` > 0.
    std::size_t parentOf(std::size_t k, std::size_t row) const
    {
        return levels.rowStart(row - 1) + static_cast<std::size_t>(parentRank[k]);
    }
};

// The snapshot of a rooted tree whose levels are built for its current root.
// Linear in the tree's size.
TreeSnapshot snapshotTree(const Graph& graph);

} // namespace qm::picture
