#pragma once
#include "core/graph.h"
#include "vertex_names.h"

#include <span>
#include <vector>

namespace qm::picture {

// An embedding's image in a drawn tree: for each of its vertices v, at
// index v - 1, the pattern vertex that v stands for, 0 for none; an empty
// table marks nothing. An image's vertices span a subtree, so the lines
// between two of them are exactly the images of the pattern's edges. Each
// is labelled with its pattern vertex's name, or its number.
struct ImageMarks {
    std::span<const i32> patternOf;
    VertexNames patternNames = {};

    bool empty() const { return patternOf.empty(); }
    i32 of(i32 vertex) const
    {
        return patternOf.empty() || vertex < 1 || static_cast<std::size_t>(vertex) > patternOf.size()
                   ? 0
                   : patternOf[static_cast<std::size_t>(vertex - 1)];
    }
    bool holds(i32 vertex) const { return of(vertex) != 0; }
    bool holdsLine(i32 vertex, i32 parentVertex) const { return holds(vertex) && holds(parentVertex); }
};

// The table of a substitution: pattern vertex k is mapped to target vertex
// mapping[k - 1], in a target of `targetVertices`.
inline std::vector<i32> imageTable(std::span<const i32> mapping, i32 targetVertices)
{
    std::vector<i32> patternOf(static_cast<std::size_t>(targetVertices), 0);
    for (std::size_t k = 0; k < mapping.size(); ++k)
        if (mapping[k] >= 1 && mapping[k] <= targetVertices)
            patternOf[static_cast<std::size_t>(mapping[k] - 1)] = static_cast<i32>(k + 1);
    return patternOf;
}

} // namespace qm::picture
