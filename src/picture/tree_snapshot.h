#pragma once
#include "core/graph.h"

#include <QtGlobal>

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
    std::size_t rowCount() const { return levels.size(); }
    i32 rowSize(std::size_t row) const { return static_cast<i32>(levels[row].size()); }
    std::span<const i32> rowOf(const std::vector<i32>& field, std::size_t row) const
    {
        return std::span<const i32>(field).subspan(levels.rowStart(row), levels[row].size());
    }
};

// The snapshot of a rooted tree whose levels are built for its current root.
// Linear in the tree's size.
TreeSnapshot snapshotTree(const Graph& graph);

// Where the picture puts a snapshot's vertices: level L on y = 20 + 20 L, the
// vertex of rank k on a level of c at x = centreX + 30 (k - floor(c / 2)),
// with centreX = 15 maxLevelWidth + 20.
struct TreeLayout {
    static constexpr qint64 columnStep = 30;
    static constexpr qint64 rowStep = 20;
    static constexpr qint64 top = 20;

    explicit TreeLayout(i32 maxLevelWidth) : centreX(columnStep * maxLevelWidth / 2 + 20) {}

    qint64 x(qint64 rank, i32 rowSize) const { return centreX + columnStep * (rank - rowSize / 2); }
    static qint64 y(qint64 row) { return top + rowStep * row; }

    // The first rank of a level of `rowSize` whose x is at least `x`, or is
    // beyond `x`; rowSize when there is none.
    i32 firstRankFrom(qint64 x, i32 rowSize) const;
    i32 firstRankAfter(qint64 x, i32 rowSize) const;
    // The first level whose y is at least `y`, of `rowCount`.
    static i32 firstRowFrom(qint64 y, std::size_t rowCount);

    qint64 centreX;
};

} // namespace qm::picture
