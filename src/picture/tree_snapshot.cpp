#include "tree_snapshot.h"

namespace qm::picture {

TreeSnapshot snapshotTree(const Graph& graph)
{
    TreeSnapshot tree;
    tree.levels = graph.levels;
    tree.maxLevelWidth = graph.maxLevelWidth;
    const std::size_t n = tree.vertexCount();
    const std::size_t rows = tree.rowCount();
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
    tree.drawOrder.assign(n, 1);
    for (std::size_t row = rows - 1; row >= 1; --row)
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k)
            tree.drawOrder[tree.parentOf(k, row)] += tree.drawOrder[k];
    tree.drawOrder[0] = 0;
    for (std::size_t row = 1; row < rows; ++row) {
        std::size_t parent = n;
        i32 next = 0;
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
            if (tree.parentOf(k, row) != parent) {
                parent = tree.parentOf(k, row);
                next = tree.drawOrder[parent] + 1;
            }
            const i32 subtree = tree.drawOrder[k];
            tree.drawOrder[k] = next;
            next += subtree;
        }
    }
    return tree;
}

} // namespace qm::picture
