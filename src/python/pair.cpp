#include "pair.h"

#include "analysis/rooting.h"
#include "core/messages.h"
#include "errors.h"

namespace py = pybind11;

namespace qm::python {

PairPick pickPair(const Tree& pattern, const Tree& target, py::handle patternRoot, py::handle targetRoot,
                  int patternSlot)
{
    PairPick pick;
    pick.patternSlot = patternSlot;
    const int targetSlot = 3 - patternSlot;
    // Graph 1's root is picked first, as --root1 is.
    const auto pickRoot = [](const Tree& tree, py::handle root, int slot) {
        return root.is_none() ? 0 : tree.vertexOf(root, text::graphName(slot));
    };
    if (patternSlot == 1) {
        pick.patternRoot = pickRoot(pattern, patternRoot, patternSlot);
        pick.targetRoot = pickRoot(target, targetRoot, targetSlot);
    } else {
        pick.targetRoot = pickRoot(target, targetRoot, targetSlot);
        pick.patternRoot = pickRoot(pattern, patternRoot, patternSlot);
    }
    if (pattern.order() > target.order())
        throw InputFailure(text::patternLarger(text::graphName(patternSlot), pattern.order(),
                                               text::graphName(targetSlot), target.order()));
    return pick;
}

Graph pickedGraph(const Tree& tree, i32 root)
{
    Graph graph = tree.rooted();
    if (root != 0) {
        rootTree(graph, root);
        buildLevels(graph);
    }
    return graph;
}

} // namespace qm::python
