#pragma once
#include "search/run_state.h"

namespace qm {

// Enumerates, for the target's current root, every substitution of the
// pattern sending patternRoot there, from the deepest pattern level up to the
// root, and records each. Iterative: the nesting of the search is kept on an
// explicit stack.
void searchLevels(ComparisonRun& run);

} // namespace qm
