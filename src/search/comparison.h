#pragma once
#include "core/user_interface.h"
#include "core/workspace.h"
#include "search/run_state.h"

namespace qm {

// Finds every embedding of run.pattern into run.target and writes them as one
// section of the report at run.workspace.reportPath. Both graphs must be
// accepted, classified trees rooted at least once. Returns false when memory
// ran out (the message has been shown and the application asked to end).
bool runComparison(ComparisonRun& run);

// True when every pattern level is no wider than the same target level.
bool levelWidthsFit(const Graph& pattern, const Graph& target, i32 patternHeight);

} // namespace qm
