#pragma once
#include "tree_snapshot.h"

#include <vector>

namespace qm::picture {

// The tidy layout of a snapshot's tree (tidy_layout.h): each vertex's x in
// units of the least distance of two neighbours on a level, per flat index,
// the least 0. The children of a vertex are the ranks below it in their
// order, so the snapshot alone gives the layout, whatever the graph has
// become since it was taken; a row's vertices stay in their order from left
// to right. Linear time, no recursion; some 84 bytes a vertex at the peak.
std::vector<double> tidyColumns(const TreeSnapshot& tree);

} // namespace qm::picture
