#pragma once
#include "search/solution.h"

namespace qm {

// The general method, for a pair no closed form handles: its lines
// ("No analytical Decision...", " Root of Graph 1: ", " Substitutions:"),
// every accepted target root with its substitutions (searchTargetRoots),
// then the count block, a stopped run saying so before it.
SolutionEnd runGeneralMethod(const SolutionRun& run);

} // namespace qm
