#pragma once
#include "core/graph.h"

#include <string>
#include <string_view>

namespace qm {

// Appends the graph as one undirected Graphviz graph named `name`: vertices
// numbered as in the library, "u -- w" once per edge (in u's list order, for
// w >= u), and a vertex without neighbours on its own. The lists must agree
// both ways.
void appendDot(std::string& out, std::string_view name, const Graph& graph);

} // namespace qm
