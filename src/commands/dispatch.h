#pragma once
#include "search/solution.h"

#include <optional>

namespace qm {

// Runs the closed-form solution for the run's pair of shapes, which writes
// its whole block of the section, and returns how it ended; nothing
// (writing nothing) for a Tree pattern into a Tree target.
std::optional<SolutionEnd> solveSpecialShape(const SolutionRun& run);

} // namespace qm
