#pragma once
#include "core/graph.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// The shape of one rooted subtree of the pattern. Pattern vertices of one
// kind fit wherever each other fits and have as many embeddings at every
// place, so tables over the target are kept per kind, not per vertex.
struct SubtreeKind {
    std::vector<i32> childKinds; // distinct, increasing; all smaller than this kind
    std::vector<i32> counts;     // children of each of those kinds
    i32 childCount = 0;
    i32 height = 1; // levels of the subtree, its root included
    i32 vertex = 0; // one pattern vertex of this kind
};

struct PatternKinds {
    std::vector<SubtreeKind> kinds; // every kind after the kinds of its children
    std::vector<i32> kindOf;        // by pattern vertex (index v - 1)
    i32 rootKind = -1;              // the last kind
};

// The kinds of the pattern's subtrees when it hangs from `root`, whatever
// its runs' own rooting. Iterative; about linear (the children's kinds are
// sorted per vertex).
PatternKinds patternKinds(const Graph& pattern, i32 root);

// Kinds numbered in the order they are first met, each the family of the
// kinds of its children: equal families, equal numbers. Flat, so numbering
// a tree's subtrees allocates nothing per vertex.
class KindTable {
public:
    // One kind as SubtreeKind has it, its child kinds and their counts at
    // first .. first + childKindCount - 1 of the table's lists.
    struct Kind {
        std::uint32_t first = 0;
        std::uint32_t childKindCount = 0;
        i32 childCount = 0;
        i32 height = 1;
        i32 vertex = 0;
    };

    // Forgets every kind, ready for about `kinds` of them.
    void clear(std::size_t kinds);
    // The number of the kind whose children have the kinds in `children`
    // (any order, repeats for children of one kind; sorted here), new when
    // no kind has them; `vertex` stands for a new kind.
    i32 kindOf(std::vector<i32>& children, i32 vertex);

    const std::vector<Kind>& kinds() const { return kinds_; }
    std::span<const i32> childKindsOf(const Kind& kind) const
    {
        return {childKinds_.data() + kind.first, kind.childKindCount};
    }
    std::span<const i32> countsOf(const Kind& kind) const { return {counts_.data() + kind.first, kind.childKindCount}; }

private:
    std::vector<Kind> kinds_;
    std::vector<i32> childKinds_, counts_;
    std::vector<std::uint64_t> hash_;
    std::vector<i32> slots_; // open addressing over hash_: a kind, or -1
    i32 leafKind_ = -1;
};

// The kinds of one pattern for one root after another, in the numbering of
// patternKinds, with the memory of the first find used again for the next.
class KindFinder {
public:
    explicit KindFinder(const Graph& pattern);

    // Finds the kinds when the pattern hangs from `root`; none for a root
    // out of range.
    void find(i32 root);

    // Of the last find.
    const KindTable& table() const { return table_; }
    PatternKinds patternKinds() const;

private:
    const Graph& pattern_;
    std::vector<i32> order_;      // vertices breadth first from the root
    std::vector<i32> parent_;     // by vertex (index v - 1): 0 for the root, -1 unreached
    std::vector<i32> childStart_; // by position: its children's first position, one past the last
    std::vector<i32> kindAt_;     // by position
    std::vector<i32> children_;
    KindTable table_;
};

// The kinds of every rooting of a tree at once: the subtree behind each
// directed edge, and each whole rooting, numbered in one table, so that
// equal subtrees of different rootings have equal numbers. A rooting's
// kinds are then read off without building them, in about linear time a
// root (the table itself takes the sum of the squares of the degrees).
class EveryRooting {
public:
    explicit EveryRooting(const Graph& tree);

    const KindTable& table() const { return table_; }
    // Calls `visit(kind)` once for each kind of the rooting at `root` (the
    // kinds that KindFinder::find(root) finds, numbered otherwise).
    template <class Visit>
    void forEachKindOf(i32 root, Visit&& visit);

private:
    // Marks the vertices on the path from the breadth-first walk's start to
    // `root`, each with its neighbour on the way to `root`.
    void markPath(i32 root);

    const Graph& tree_;
    std::vector<i32> parent_; // by vertex, from the walk that starts at vertex 1
    std::vector<i32> down_;   // by vertex: its subtree below, away from its parent
    std::vector<i32> up_;     // by vertex: its parent's subtree, away from it
    std::vector<i32> whole_;  // by vertex: the rooting at it
    std::vector<i32> toward_; // by vertex: its neighbour towards the root marked, or 0
    std::vector<std::uint32_t> seen_; // by kind: the last visit that met it
    std::uint32_t visit_ = 0;
    KindTable table_;
};

template <class Visit>
void EveryRooting::forEachKindOf(i32 root, Visit&& visit)
{
    markPath(root);
    if (++visit_ == 0) {
        std::fill(seen_.begin(), seen_.end(), 0);
        visit_ = 1;
    }
    const auto meet = [&](i32 kind) {
        if (seen_[static_cast<std::size_t>(kind)] != visit_) {
            seen_[static_cast<std::size_t>(kind)] = visit_;
            visit(kind);
        }
    };
    meet(whole_[static_cast<std::size_t>(root - 1)]);
    for (i32 v = 1; v <= tree_.listsRead(); ++v) {
        if (v == root)
            continue;
        const auto k = static_cast<std::size_t>(v - 1);
        // A vertex on the way to the root hangs from its neighbour there:
        // its subtree is the one behind that neighbour's edge up.
        meet(toward_[k] != 0 ? up_[static_cast<std::size_t>(toward_[k] - 1)] : down_[k]);
    }
}

} // namespace qm
