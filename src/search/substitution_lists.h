#pragma once
#include "core/graph.h"
#include "search/parent_jars.h"
#include "search/rooted_ball.h"

#include <vector>

namespace qm {

// levelLeaves from the graph's current levels and degrees, with an empty
// candidate list for each leaf.
void buildLevelLeaves(Graph& graph);

// What the lists of a pattern's leaves are built from: the pattern rooted
// with its levels built, its table, and the target's ball under the root
// tried (its table built).
struct LeafListsFrom {
    Graph& pattern;
    i32 patternHeight = 0;
    const ParentJars& patternJars;
    const RootedBall& targetBall;
};

// Candidate and link lists of every pattern leaf on levels patternHeight-1
// down to 1 against the target as from.targetBall holds it; levelLeaves are
// made first when the pattern has none for its levels. Costs the lists' own
// size: the candidates that fit one candidate of the previous leaf are a
// stretch of the target row on either side of a block. `listedAt` is
// scratch. Returns the progress steps of the build: the pattern's vertices
// on those levels.
i64 buildLeafLists(const LeafListsFrom& from, std::vector<i32>& listedAt);

} // namespace qm
