#pragma once
#include "core/graph.h"

#include <cstdint>
#include <vector>

namespace qm {

// Tells whether a loaded graph is a tree, exactly as isSymmetric and
// checkTree together tell it, but in one walk over the lists with scratch
// kept from one graph to the next: converting a million small graphs does
// not allocate per graph. It changes nothing in the graph.
class TreeTest {
public:
    bool operator()(const Graph& graph);

private:
    std::vector<std::uint32_t> reached_; // the walk that reached each vertex
    std::vector<i32> parent_;
    std::vector<i32> queue_;
    std::uint32_t walk_ = 0;
};

} // namespace qm
