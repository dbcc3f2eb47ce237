#pragma once
#include "core/graph.h"
#include "core/user_interface.h"

#include <cstdint>
#include <span>
#include <vector>

namespace qm {

// Tells, in one breadth-first walk from vertex 1, whether the runs describe
// a tree with every edge named once from each end and nothing else: every
// vertex but 1 names the vertex it was reached from exactly once, names no
// other vertex already reached, and every vertex is reached. Such a graph
// is symmetric, has one component, n - 1 edges and no repeated entry; any
// other graph, a tree among them if it is stored otherwise, answers false.
// Keeps its scratch from one graph to the next, so testing a million small
// graphs allocates nothing per graph.
class PlainTreeTest {
public:
    bool operator()(const Graph& graph);
    // After a test that told a tree: the order of its walk, each vertex's
    // children (its run but the vertex it was reached from) in run order,
    // after every vertex reached before it.
    std::span<const i32> walked() const { return walked_; }

private:
    std::vector<std::uint64_t> reached_; // a bit per vertex
    std::vector<i32> walked_, from_;     // the queue: each vertex and the one it was reached from
};

// True when vertex j occurs in vertex i's run (i's run only).
bool isAdjacent(const Graph& graph, i32 i, i32 j);

// True when the adjacency is symmetric: j in i's run exactly when i in j's.
// Linear in the number of FO entries.
bool isSymmetric(const Graph& graph);

// When PlainTreeTest tells a tree, records what checkTree would (one
// component, n - 1 edges, cycle rank 0) and returns true: the graph is then
// symmetric and a tree, and neither check needs to walk it again. Otherwise
// changes nothing and returns false.
bool recordPlainTree(Graph& graph);
// The same with a test of the caller's, which keeps the walk.
bool recordPlainTree(Graph& graph, PlainTreeTest& test);

// Counts components, edges and cycle rank into the record and tells whether
// the graph is a tree. Call once per loaded graph, after isSymmetric. A graph
// of size 0 first shows "Attention" / "Error in data". A run that names one
// neighbour twice is never a tree. Linear in the number of FO entries.
bool checkTree(Graph& graph, UserInterface& ui);

} // namespace qm
