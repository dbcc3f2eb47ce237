#include "graph.h"

namespace qm {

std::string_view shapeName(TreeShape shape)
{
    switch (shape) {
    case TreeShape::Point: return "Point";
    case TreeShape::Chain: return "Chain";
    case TreeShape::Star: return "Star";
    case TreeShape::Tree: return "Tree";
    case TreeShape::None: break;
    }
    return {};
}

void releaseGraph(Graph& graph) { graph = Graph{}; }

void releaseLevels(Graph& graph)
{
    graph.levels.clear();
    graph.levels.shrink_to_fit();
}

} // namespace qm
