#pragma once
#include "search/run_state.h"

namespace qm {

// levelLeaves from the graph's current levels and degrees.
void buildLevelLeaves(Graph& graph);

// Candidate and link lists of every pattern leaf on levels patternHeight-1
// down to 1 against the run's target under its current root.
void buildSubstitutionLists(ComparisonRun& run);

} // namespace qm
