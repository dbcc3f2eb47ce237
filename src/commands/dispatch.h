#pragma once
#include "search/run_state.h"

namespace qm {

// Runs the closed-form solution for the run's pair of shapes, which writes
// its whole block of the section, and returns true; returns false (writing
// nothing) for a Tree pattern into a Tree target.
bool solveSpecialShape(ComparisonRun& run);

} // namespace qm
