#pragma once
#include "core/graph.h"
#include "tree_places.h"

#include <cstdint>
#include <vector>

namespace qm::picture {

// Where the tidy drawing puts a vertex: x to the right, y downwards, the
// root on y = 0 and level L on y = L * levelDistance.
using TidyPoint = Point;

struct TidySpacing {
    double separation = 1;    // the least distance of two neighbours on a level
    double levelDistance = 1; // from one level to the next
};

struct TidyLayout {
    std::vector<TidyPoint> at; // vertex v at index v - 1
    double width = 0;          // the greatest x; the least is 0
    // Steps taken down the subtrees' facing contours, the one part of the
    // work not plainly bounded by the vertices and edges: BJL bound it by n.
    std::int64_t contourSteps = 0;
};

// The tidy drawing of a rooted tree (Walker's, in the linear time of
// Buchheim, Juenger and Leipert): each parent centred over its leftmost and
// rightmost child, children left to right in run order, each subtree placed
// as close to the subtrees on its left as their contours allow, the smaller
// subtrees between two that touch spread evenly; a tree whose runs are all
// reversed is drawn mirrored. The graph must be a tree rooted by rootTree.
// Linear time, no recursion; about 76 bytes a vertex, the result included.
TidyLayout tidyLayout(const Graph& graph, const TidySpacing& spacing = {});

} // namespace qm::picture
