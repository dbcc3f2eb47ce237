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

// The same kinds in flat tables, for one root after another of one pattern:
// its memory is taken once and used again for every root, so weighing the
// roots of a small pattern costs no allocation per root.
class KindFinder {
public:
    // One kind as SubtreeKind has it, its child kinds and their counts at
    // first .. first + childKindCount - 1 of childKinds() and counts().
    struct Kind {
        std::uint32_t first = 0;
        std::uint32_t childKindCount = 0;
        i32 childCount = 0;
        i32 height = 1;
        i32 vertex = 0;
    };

    explicit KindFinder(const Graph& pattern);

    // Finds the kinds when the pattern hangs from `root`, in the order and
    // numbering of patternKinds; none for a root out of range.
    void find(i32 root);

    // Of the last find.
    const std::vector<Kind>& kinds() const { return kinds_; }
    std::span<const i32> childKindsOf(const Kind& kind) const { return {childKinds_.data() + kind.first, kind.childKindCount}; }
    std::span<const i32> countsOf(const Kind& kind) const { return {counts_.data() + kind.first, kind.childKindCount}; }
    PatternKinds patternKinds() const;

private:
    std::uint64_t hashOf(std::span<const i32> childKinds, std::span<const i32> counts) const;
    // The kind whose children are those of scratch_, added when new.
    i32 kindOfChildren(i32 vertex);

    const Graph& pattern_;
    std::vector<i32> order_;      // vertices breadth first from the root
    std::vector<i32> parent_;     // by vertex (index v - 1): 0 for the root, -1 unreached
    std::vector<i32> childStart_; // by position: its children's first position, one past the last
    std::vector<i32> kindAt_;     // by position
    std::vector<Kind> kinds_;
    std::vector<i32> childKinds_, counts_;
    std::vector<std::uint64_t> kindHash_;
    std::vector<i32> slots_; // open addressing over kindHash_: a kind, or -1
    std::vector<i32> scratch_;
    i32 leafKind_ = -1;
};

} // namespace qm
