#pragma once
// A pattern and its target as the batch command's compare and count pick
// them: each tree chosen, then re-rooted at its root pick, the pattern no
// larger than its target; refused in the batch command's words.
#include "core/graph.h"
#include "tree.h"

#include <pybind11/pybind11.h>

namespace qm::python {

struct PairPick {
    // The slot of the pattern (1: Graph 1), the other being the target's.
    int patternSlot = 1;
    // The root picks, 0 for none: as --root1 and --root2 pick them.
    i32 patternRoot = 0;
    i32 targetRoot = 0;
};

// Checks the roots (labels, or vertex numbers for trees read from files)
// and the sizes in the batch command's order, and names the graphs by their
// slots: InputFailure for what it refuses. With the GIL held.
PairPick pickPair(const Tree& pattern, const Tree& target, pybind11::handle patternRoot, pybind11::handle targetRoot,
                  int patternSlot = 1);

// The tree's graph as a comparison takes it: a copy, re-rooted at `root`
// with its levels built as a root pick leaves it (0: as chosen). Needs no
// GIL.
Graph pickedGraph(const Tree& tree, i32 root);

} // namespace qm::python
