#pragma once
// A tree given as neighbour lists, read and accepted as choosing a graph
// does it (checks, rooted at vertex 1, classified), for the benchmarks.
#include "adjacency.h"
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"

#include <cstdint>
#include <sstream>
#include <stdexcept>

namespace test_trees {

inline qm::Graph acceptedGraph(const Adjacency& adjacency)
{
    qm::SilentInterface ui;
    std::istringstream in(foText(adjacency));
    qm::Graph graph = qm::loadGraph(in, std::int64_t{0}, ui);
    if (!qm::isSymmetric(graph) || !qm::checkTree(graph, ui))
        throw std::logic_error("not a tree");
    qm::rootTree(graph, 1);
    qm::classifyShape(graph);
    return graph;
}

} // namespace test_trees
