#pragma once
#include "search/run_state.h"

namespace qm {

// levelLeaves from the graph's current levels and degrees, with an empty
// candidate list for each leaf.
void buildLevelLeaves(Graph& graph);

// Candidate and link lists of every pattern leaf on levels patternHeight-1
// down to 1 against the target as run.targetBall holds it (both tables
// built). Costs the lists' own size: the candidates that fit one candidate
// of the previous leaf are a stretch of the target row on either side of a
// block. Advances the progress bar by the pattern's vertices on those levels.
void buildSubstitutionLists(ComparisonRun& run);
// The same lists without touching the progress bar; returns the steps
// buildSubstitutionLists takes.
i64 buildLeafLists(ComparisonRun& run);

} // namespace qm
