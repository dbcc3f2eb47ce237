#include "tidy_places.h"

#include "tidy_walker.h"

#include <numeric>
#include <span>

namespace qm::picture {

namespace {

// The snapshot as the walker reads a tree, its vertices numbered in the
// drawing order (depth first, from 1), so that each subtree's vertices are
// one stretch of the walker's nodes and the walks down its contours stay
// near one another in memory.
class SnapshotTree {
public:
    explicit SnapshotTree(const TreeSnapshot& tree)
        : order_(tree.vertexCount()), childIds_(tree.vertexCount()), links_(tree.vertexCount() + 1)
    {
        const std::size_t n = tree.vertexCount();
        std::iota(order_.begin(), order_.end(), 1);
        for (std::size_t k = 0; k < n; ++k)
            childIds_[k] = tree.drawOrder[k] + 1;
        // The rows hold each parent's children together, parent after parent.
        for (std::size_t row = 1; row < tree.rowCount(); ++row)
            for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
                Links& parent = links_[static_cast<std::size_t>(childIds_[tree.parentOf(k, row)])];
                if (parent.count++ == 0)
                    parent.first = static_cast<i32>(k);
                links_[static_cast<std::size_t>(childIds_[k])].parent = childIds_[tree.parentOf(k, row)];
            }
    }

    std::span<const i32> children(i32 v) const
    {
        const Links& links = links_[static_cast<std::size_t>(v)];
        return std::span<const i32>(childIds_).subspan(static_cast<std::size_t>(links.first),
                                                       static_cast<std::size_t>(links.count));
    }
    i32 parent(i32 v) const { return links_[static_cast<std::size_t>(v)].parent; }
    // Every vertex in the drawing order: each parent before its children.
    std::span<const i32> order() const { return order_; }

private:
    // A vertex's children, where childIds_ holds them, and its parent, in
    // one place: the walks ask for them together.
    struct Links {
        i32 first = 0;
        i32 count = 0;
        i32 parent = 0; // 0 for the root
    };
    std::vector<i32> order_;    // 1 .. n
    std::vector<i32> childIds_; // by flat index, its number
    std::vector<Links> links_;  // by number
};

} // namespace

std::vector<double> tidyColumns(const TreeSnapshot& tree)
{
    if (tree.empty())
        return {};
    const SnapshotTree snapshot(tree);
    TidyWalker<SnapshotTree> walker(snapshot, static_cast<i32>(tree.vertexCount()), 1);
    walker.placeSubtrees(snapshot.order());
    const std::vector<double> byNumber = walker.places(snapshot.order());
    std::vector<double> columns(tree.vertexCount());
    for (std::size_t k = 0; k < columns.size(); ++k)
        columns[k] = byNumber[static_cast<std::size_t>(tree.drawOrder[k])];
    return columns;
}

} // namespace qm::picture
