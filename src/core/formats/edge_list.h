#pragma once
#include "core/graph.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace qm {

// Edge lists: one graph per block of lines, each line an edge "u v" or a
// vertex of its own "v" (for a graph of one vertex, or a last vertex without
// edges), vertices numbered from the base (0 or 1). A line of blanks ends a
// block; # starts a comment, and a line that holds only a comment neither
// adds to a block nor ends it. A loop "v v" adds v to its own list once, as
// a library does.

enum class EdgeLine { Blank, Comment, Content };

// What kind of line it is (without its line end).
EdgeLine edgeLineKind(std::string_view line);

// Collects the lines of one block and makes its graph.
class EdgeListBuilder {
public:
    explicit EdgeListBuilder(int base) : base_(base) {}

    // Adds a Content line; returns why it is no edge line, empty when it is one.
    std::string add(std::string_view line);
    bool empty() const { return lines_ == 0; }

    // The graph of the lines added (storage of `graph` reused), each vertex's
    // list in the order of the lines; starts the next block. Returns why the
    // block cannot be read (vertexClaimProblem), empty when it can.
    std::string finish(Graph& graph);

private:
    int base_;
    std::vector<std::pair<i32, i32>> edges_; // 1-based ends; a lone vertex has second 0
    std::int64_t largest_ = 0;               // the largest vertex, 1-based
    std::size_t bytes_ = 0;
    std::size_t lines_ = 0;
    std::vector<i32> fill_;
};

// Appends the graph's block: "u w" for every w >= u in u's list, in list
// order, and "u" alone for a vertex without neighbours; the lists must agree
// both ways. Returns why the graph cannot be written (a graph of no vertices
// has no block), empty when it was.
std::string appendEdgeList(std::string& out, const Graph& graph, int base);

} // namespace qm
