#pragma once
#include "analysis/checks.h"
#include "core/graph.h"

namespace qm {

// Tells whether a loaded graph is a tree, exactly as isSymmetric and
// checkTree together tell it, in one walk with scratch kept from one graph
// to the next: converting a million small graphs does not allocate per
// graph. It changes nothing in the graph. A tree is always stored plainly
// (a list naming a neighbour twice is never one), so the walk is the whole
// test; a graph whose lists were not all read has isolated vertices, so
// only a single vertex can be a tree then.
class TreeTest {
public:
    bool operator()(const Graph& graph)
    {
        if (graph.listsRead() < graph.vertexCount)
            return graph.vertexCount == 1 && graph.listsRead() == 0;
        return plain_(graph);
    }

private:
    PlainTreeTest plain_;
};

} // namespace qm
