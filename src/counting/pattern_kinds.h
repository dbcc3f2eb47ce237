#pragma once
#include "core/graph.h"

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

} // namespace qm
