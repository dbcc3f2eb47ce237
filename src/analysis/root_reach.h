#pragma once
#include "core/bit_rows.h"
#include "core/graph.h"

#include <optional>
#include <span>
#include <stop_token>
#include <vector>

namespace qm {

// What a run needs to know of every vertex r as a root before it tries any:
// whether some vertex lies depth - 1 edges from r (the tree rooted at r has
// `depth` levels), whether every level L < depth of the tree rooted at r
// holds at least rowSizes[L] vertices, and how many vertices lie 1 .. depth
// edges from r. Counted one distance at a time for all vertices at once
// (the vertices d edges from r: those below r at depth d, plus those d - 1
// edges from r's parent that are not below r), so it costs the tree times
// `depth`, never a walk per root.
struct RootReach {
    BitRow tall;     // by vertex: a vertex depth - 1 edges away
    BitRow accepted; // by vertex: degree at least minDegree, tall, and every level wide enough
    // For the accepted vertices, in increasing order: the vertices 1 .. depth edges away.
    std::vector<i32> reach;
};

// `tree` must be a rooted tree (parent first in every run); rowSizes.size()
// is the depth. Nothing once a stop is requested.
std::optional<RootReach> rootReach(const Graph& tree, i32 minDegree, std::span<const i32> rowSizes,
                                   const std::stop_token& stop = {});

} // namespace qm
