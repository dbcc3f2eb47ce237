#include "tidy_layout.h"

#include "tidy_walker.h"

#include <algorithm>

namespace qm::picture {

TidyLayout tidyLayout(const Graph& graph, const TidySpacing& spacing)
{
    TidyLayout layout;
    const i32 n = graph.vertexCount;
    if (n == 0 || graph.root == 0)
        return layout;

    std::vector<i32> order; // breadth first: every parent before its children
    order.reserve(static_cast<std::size_t>(n));
    order.push_back(graph.root);
    for (std::size_t k = 0; k < order.size(); ++k)
        for (const i32 c : graph.children(order[k]))
            order.push_back(c);

    TidyWalker<Graph> walker(graph, n, spacing.separation);
    walker.placeSubtrees(order);
    layout.contourSteps = walker.contourSteps();

    const std::vector<double> x = walker.places(order);
    layout.at.resize(static_cast<std::size_t>(n));
    for (i32 v = 1; v <= n; ++v) {
        const auto k = static_cast<std::size_t>(v - 1);
        layout.at[k] = {x[k], graph.vertex(v).level * spacing.levelDistance};
        layout.width = std::max(layout.width, x[k]);
    }
    return layout;
}

} // namespace qm::picture
