#pragma once
#include "search/solution.h"

namespace qm {

// The general method's loop over the target's vertices as roots, beside the
// backtracking: the degree, height and width tests, and for every root that
// passes them its " Root of Graph 2: " line and substitutions, in order,
// the observer told each step. Blocks of roots are searched on run.jobs
// threads, each with its own search and view of the rootings; what they
// find is taken in the order of the roots. Leaves the graphs for the step
// after the run (SolutionEnd::left), except the target's levels, which it
// drops at once (their memory goes to the tables).
SolutionEnd searchTargetRoots(const SolutionRun& run);

// The progress steps of building the lists: the pattern's vertices on
// levels 1 .. patternHeight-1.
i64 listSteps(const Graph& pattern, i32 patternHeight);

} // namespace qm
