#pragma once
#include "core/graph.h"

namespace qm {

// Leaves `tree` as rooting it in turn at every vertex of at least minDegree
// neighbours up to lastRoot (lastRoot itself of such a degree) would: every
// run lists first the neighbours towards one of those roots, the most
// recent first, then the others in the order they have now; the tree is
// rooted at lastRoot with its levels, heights and degrees, and `levels`
// released. The neighbour towards the most recent root behind it is
// found for all vertices at once (the largest such root in each part of the
// tree hanging from lastRoot), so it costs a few passes over the tree,
// whatever the number of rootings.
void rootAfterRootings(Graph& tree, i32 lastRoot, i32 minDegree);

} // namespace qm
