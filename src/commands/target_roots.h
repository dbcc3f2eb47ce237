#pragma once
#include "search/run_state.h"

namespace qm {

// The general method's loop over the target's vertices as roots, after the
// pattern is prepared: the degree, height and width tests, the " Root of
// Graph 2: " lines and every substitution in order, with the status texts
// and progress steps of the tables and lists; then the target left rooted
// as rooting it at every vertex that passed the degree test would leave it,
// and the pattern's candidate lists as the last accepted root built them.
void tryTargetRoots(ComparisonRun& run);

} // namespace qm
