#include "tidy_places.h"

#include "tidy_walker.h"

#include <ranges>

namespace qm::picture {

namespace {

// The snapshot as the walker reads a tree, its vertices numbered in the
// drawing order (depth first, from 1): each subtree's vertices are one
// stretch of the walker's nodes, a vertex's first child comes right after
// it, and the next sibling after the child's subtree, so the walks down the
// subtrees' contours stay near one another in memory and a vertex's
// children are found from its own record alone.
class SnapshotTree {
    // A vertex's parent (0 for the root), last child and next sibling (0
    // for none), in one place: the walks ask for them together.
    struct Links {
        i32 parent = 0;
        i32 last = 0;
        i32 next = 0;
    };

public:
    // A vertex's children in order, from the first to the last.
    class Children {
    public:
        class iterator {
        public:
            iterator(const Links* links, i32 at) : links_(links), at_(at) {}
            i32 operator*() const { return at_; }
            iterator& operator++()
            {
                at_ = links_[static_cast<std::size_t>(at_)].next;
                return *this;
            }
            bool operator!=(const iterator& other) const { return at_ != other.at_; }

        private:
            const Links* links_;
            i32 at_;
        };

        Children(const Links* links, i32 first, i32 last) : links_(links), first_(first), last_(last) {}
        iterator begin() const { return {links_, first_}; }
        iterator end() const { return {links_, 0}; }
        bool empty() const { return first_ == 0; }
        i32 front() const { return first_; }
        i32 back() const { return last_; }

    private:
        const Links* links_;
        i32 first_, last_;
    };

    explicit SnapshotTree(const TreeSnapshot& tree) : links_(tree.vertexCount() + 1)
    {
        // The rows hold each parent's children together, parent after parent.
        for (std::size_t row = 1; row < tree.rowCount(); ++row) {
            i32 previous = 0, previousParent = 0;
            for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
                const i32 v = tree.drawOrder[k] + 1;
                const i32 parent = tree.drawOrder[tree.parentOf(k, row)] + 1;
                links_[static_cast<std::size_t>(v)].parent = parent;
                links_[static_cast<std::size_t>(parent)].last = v;
                if (parent == previousParent)
                    links_[static_cast<std::size_t>(previous)].next = v;
                previous = v;
                previousParent = parent;
            }
        }
    }

    Children children(i32 v) const
    {
        const i32 last = links_[static_cast<std::size_t>(v)].last;
        return {links_.data(), last == 0 ? 0 : v + 1, last};
    }
    i32 parent(i32 v) const { return links_[static_cast<std::size_t>(v)].parent; }

private:
    std::vector<Links> links_; // by number
};

} // namespace

std::vector<double> tidyColumns(const TreeSnapshot& tree)
{
    if (tree.empty())
        return {};
    const SnapshotTree snapshot(tree);
    const auto n = static_cast<i32>(tree.vertexCount());
    TidyWalker<SnapshotTree> walker(snapshot, n, 1);
    // Every vertex in the drawing order: each parent before its children.
    const auto order = std::views::iota(1, n + 1);
    walker.placeSubtrees(order);
    const std::vector<double> byNumber = walker.places(order);
    std::vector<double> columns(tree.vertexCount());
    for (std::size_t k = 0; k < columns.size(); ++k)
        columns[k] = byNumber[static_cast<std::size_t>(tree.drawOrder[k])];
    return columns;
}

} // namespace qm::picture
