#include "tidy_places.h"

#include "tidy_walker.h"

#include <numeric>
#include <span>

namespace qm::picture {

namespace {

// The snapshot as the walker reads a tree: vertex k + 1 is the vertex at
// flat index k, and its children are the flat indices from its first
// child's to the next vertex's first child's (the row below holds the
// children of each vertex of its row in turn).
class SnapshotTree {
public:
    explicit SnapshotTree(const TreeSnapshot& tree)
        : ids_(tree.vertexCount()), firstChild_(tree.vertexCount() + 1, 0), parent_(tree.vertexCount() + 1, 0)
    {
        std::iota(ids_.begin(), ids_.end(), 1);
        const std::size_t n = tree.vertexCount();
        // Children counted by parent, then summed into where each one's start.
        for (std::size_t row = 1; row < tree.rowCount(); ++row)
            for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
                const std::size_t parent = tree.parentOf(k, row);
                ++firstChild_[parent + 1];
                parent_[k + 1] = static_cast<i32>(parent + 1);
            }
        firstChild_[0] = 1;
        for (std::size_t k = 1; k <= n; ++k)
            firstChild_[k] += firstChild_[k - 1];
    }

    std::span<const i32> children(i32 v) const
    {
        const auto k = static_cast<std::size_t>(v - 1);
        return std::span<const i32>(ids_).subspan(static_cast<std::size_t>(firstChild_[k]),
                                                  static_cast<std::size_t>(firstChild_[k + 1] - firstChild_[k]));
    }
    i32 parent(i32 v) const { return parent_[static_cast<std::size_t>(v)]; }
    // Every vertex, each parent before its children.
    std::span<const i32> order() const { return ids_; }

private:
    std::vector<i32> ids_;        // 1 .. n
    std::vector<i32> firstChild_; // by flat index, one more at the end
    std::vector<i32> parent_;     // by vertex; 0 for the root
};

} // namespace

std::vector<double> tidyColumns(const TreeSnapshot& tree)
{
    if (tree.empty())
        return {};
    const SnapshotTree snapshot(tree);
    TidyWalker<SnapshotTree> walker(snapshot, static_cast<i32>(tree.vertexCount()), 1);
    walker.placeSubtrees(snapshot.order());
    return walker.places(snapshot.order());
}

} // namespace qm::picture
