#include "tree_snapshot.h"

#include <algorithm>

namespace qm::picture {

namespace {

qint64 floorDiv(qint64 a, qint64 b) { return a / b - ((a % b != 0) && ((a < 0) != (b < 0))); }
qint64 ceilDiv(qint64 a, qint64 b) { return -floorDiv(-a, b); }

i32 clampedRank(qint64 rank, i32 size) { return static_cast<i32>(std::clamp<qint64>(rank, 0, size)); }

} // namespace

TreeSnapshot snapshotTree(const Graph& graph)
{
    TreeSnapshot tree;
    tree.levels = graph.levels;
    tree.maxLevelWidth = graph.maxLevelWidth;
    const std::size_t n = tree.levels.vertices().size();
    const std::size_t rows = tree.levels.size();
    if (n == 0)
        return tree;

    // Row L+1 holds the children of row L's vertices, parent after parent.
    tree.parentRank.assign(n, -1);
    for (std::size_t row = 0; row + 1 < rows; ++row) {
        std::size_t child = tree.levels.rowStart(row + 1);
        const auto parents = tree.levels[row];
        for (std::size_t rank = 0; rank < parents.size(); ++rank)
            for (std::size_t c = graph.children(parents[rank]).size(); c > 0; --c)
                tree.parentRank[child++] = static_cast<i32>(rank);
    }

    // Subtree sizes bottom-up, then each vertex's depth-first place top-down:
    // a child comes right after its parent and the subtrees of its earlier
    // siblings. Both in drawOrder, one row at a time.
    auto parentAt = [&](std::size_t row, std::size_t k) {
        return tree.levels.rowStart(row - 1) + static_cast<std::size_t>(tree.parentRank[k]);
    };
    tree.drawOrder.assign(n, 1);
    for (std::size_t row = rows - 1; row >= 1; --row)
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k)
            tree.drawOrder[parentAt(row, k)] += tree.drawOrder[k];
    tree.drawOrder[0] = 0;
    for (std::size_t row = 1; row < rows; ++row) {
        std::size_t parent = n;
        i32 next = 0;
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
            if (parentAt(row, k) != parent) {
                parent = parentAt(row, k);
                next = tree.drawOrder[parent] + 1;
            }
            const i32 subtree = tree.drawOrder[k];
            tree.drawOrder[k] = next;
            next += subtree;
        }
    }
    return tree;
}

i32 TreeLayout::firstRankFrom(qint64 at, i32 rowSize) const
{
    return clampedRank(ceilDiv(at - centreX, columnStep) + rowSize / 2, rowSize);
}

i32 TreeLayout::firstRankAfter(qint64 at, i32 rowSize) const
{
    return clampedRank(floorDiv(at - centreX, columnStep) + 1 + rowSize / 2, rowSize);
}

i32 TreeLayout::firstRowFrom(qint64 at, std::size_t rowCount)
{
    return static_cast<i32>(std::clamp<qint64>(ceilDiv(at - top, rowStep), 0, static_cast<qint64>(rowCount)));
}

} // namespace qm::picture
