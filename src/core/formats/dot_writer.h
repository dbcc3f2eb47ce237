#pragma once
#include "core/graph.h"

#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Writes graphs as Graphviz graphs, keeping its scratch from one graph to
// the next. Every graph is an undirected `graph` named `name`, vertices
// numbered as in the library, so that any reader gets the same graph back.
// A tree is drawn by `dot` from vertex 1, its root as read: `root=1`, each
// edge written parent first (dot ranks an edge's tail above its head) in
// the order of the parent's list, and `ordering=out`, so the children stand
// left to right in that order. Any other graph has "u -- w" once per edge,
// in u's list order for w >= u, and a vertex without neighbours on its own;
// its lists must agree both ways.
class DotWriter {
public:
    // `tree`: the graph passed the tree test (TreeTest).
    void append(std::string& out, std::string_view name, const Graph& graph, bool tree);

private:
    std::vector<i32> parent_;
    std::vector<i32> queue_;
};

} // namespace qm
