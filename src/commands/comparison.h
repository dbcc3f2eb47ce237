#pragma once
#include "core/user_interface.h"
#include "core/workspace.h"
#include "search/run_state.h"

namespace qm {

// Finds every embedding of run.pattern into run.target and writes them as one
// section of the report at run.workspace.reportPath. Both graphs must be
// accepted, classified trees rooted at least once. An allocation failure
// anywhere in the run (std::bad_alloc, or a solution's own OutOfMemory) is
// caught here and told through reportOutOfMemory; the run then stops, the
// section stays unfinished and the report is closed. Returns false exactly
// then. Other exceptions (from the observers) pass through. A report that
// is one of the files the run reads is refused (run.report.refused()): the
// run then ends at once, with nothing written and both graphs untouched.
bool runComparison(ComparisonRun& run);

// True when every pattern level is no wider than the same target level.
bool levelWidthsFit(const Graph& pattern, const Graph& target, i32 patternHeight);

struct PatternRoot {
    i32 vertex = 1;
    i32 degree = 0;
};

// The lowest-numbered vertex of the largest degree (vertex 1 and degree 0 for
// an empty graph).
PatternRoot choosePatternRoot(const Graph& pattern);

} // namespace qm
