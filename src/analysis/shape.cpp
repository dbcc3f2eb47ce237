#include "shape.h"

#include <optional>

namespace qm {

namespace {

struct DegreeCounts {
    i32 first = 0, second = 0;
};

// Counts the vertices of degree `first` and of degree `second` (tested in
// that order), walking the vertices in order; none at the first other degree.
std::optional<DegreeCounts> countDegrees(const Graph& graph, i32 first, i32 second)
{
    DegreeCounts counts;
    for (const Vertex& v : graph.vertices) {
        if (v.degree == first)
            ++counts.first;
        else if (v.degree == second)
            ++counts.second;
        else
            return std::nullopt;
    }
    return counts;
}

} // namespace

void classifyShape(Graph& graph)
{
    const i32 n = graph.vertexCount;
    const auto chain = countDegrees(graph, 1, 2);
    const auto star = countDegrees(graph, 1, n - 1);
    if (n == 1)
        graph.shape = TreeShape::Point;
    else if (chain && chain->first == 2 && chain->second == n - 2)
        graph.shape = TreeShape::Chain;
    else if (star && star->first == n - 1 && star->second == 1)
        graph.shape = TreeShape::Star;
    else
        graph.shape = TreeShape::Tree;
}

std::string shapeLabelText(std::string_view currentText, TreeShape shape)
{
    std::string label(currentText.substr(0, 6));
    label += shapeName(shape);
    return label;
}

} // namespace qm
