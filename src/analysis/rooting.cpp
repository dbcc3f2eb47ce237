#include "rooting.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm {

void rootTree(Graph& graph, i32 r)
{
    releaseLevels(graph);
    const i32 n = graph.listsRead();
    if (r < 1 || r > n)
        return;

    std::vector<std::uint8_t> flagged(static_cast<std::size_t>(n) + 1, 0);
    std::vector<i32> order; // breadth-first: the queue, kept whole for the heights
    order.reserve(static_cast<std::size_t>(n));
    flagged[static_cast<std::size_t>(r)] = 1;
    graph.root = r;
    order.push_back(r);

    for (std::size_t head = 0; head < order.size(); ++head) {
        const i32 v = order[head];
        auto run = graph.run(v);
        graph.vertex(v).degree = static_cast<i32>(run.size());
        // Every flagged entry moves to the front, the ones before it shifting
        // back; in a tree that is the parent alone.
        for (std::size_t k = 0; k < run.size(); ++k) {
            if (flagged[static_cast<std::size_t>(run[k])])
                std::rotate(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(k),
                            run.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        }
        for (i32 child : graph.children(v)) {
            if (!flagged[static_cast<std::size_t>(child)]) {
                flagged[static_cast<std::size_t>(child)] = 1;
                order.push_back(child);
            }
        }
    }

    for (i32 v : order)
        graph.vertex(v).level = v == r ? 0 : graph.vertex(graph.parent(v)).level + 1;
    // Children come after their parent in breadth-first order, so walking it
    // backwards finishes every subtree before its root.
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        i32 height = 0;
        for (i32 child : graph.children(*it))
            height = std::max(height, graph.vertex(child).height);
        graph.vertex(*it).height = height + 1;
    }
}

void buildLevels(Graph& graph)
{
    releaseLevels(graph);
    if (graph.root < 1 || graph.root > graph.listsRead())
        return;
    const auto height = static_cast<std::size_t>(graph.vertex(graph.root).height);
    std::vector<std::vector<i32>> levels(height);
    levels[0].push_back(graph.root);
    for (std::size_t level = 0; level + 1 < height; ++level)
        for (i32 v : levels[level]) {
            auto children = graph.children(v);
            levels[level + 1].insert(levels[level + 1].end(), children.begin(), children.end());
        }
    graph.maxLevelWidth = 0;
    for (const auto& row : levels)
        graph.maxLevelWidth = std::max(graph.maxLevelWidth, static_cast<i32>(row.size()));
    graph.levels = std::move(levels);
}

} // namespace qm
