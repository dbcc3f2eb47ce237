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
    Levels levels;
    levels.reserve(static_cast<std::size_t>(graph.listsRead()), height);
    levels.startRow();
    levels.append(graph.root);
    graph.maxLevelWidth = 1;
    // Row L+1 is read off row L while it is appended: rows are stored end to
    // end, so the row being read ends where the new one starts.
    for (std::size_t level = 0; level + 1 < height; ++level) {
        levels.startRow();
        const std::size_t begin = levels.rowStart(level);
        const std::size_t end = levels.rowStart(level + 1);
        for (std::size_t k = begin; k < end; ++k)
            for (i32 child : graph.children(levels.vertices()[k]))
                levels.append(child);
        graph.maxLevelWidth = std::max(graph.maxLevelWidth, static_cast<i32>(levels[level + 1].size()));
    }
    graph.levels = std::move(levels);
}

i32 widestLevelFrom(const Graph& graph, i32 r)
{
    // Breadth-first, one level at a time; each vertex is stored with the
    // neighbour it was reached from.
    std::vector<std::pair<i32, i32>> level{{r, 0}}, next;
    i32 widest = 0;
    while (!level.empty()) {
        widest = std::max(widest, static_cast<i32>(level.size()));
        next.clear();
        for (const auto& [v, from] : level)
            for (i32 u : graph.run(v))
                if (u != from)
                    next.emplace_back(u, v);
        level.swap(next);
    }
    return widest;
}

} // namespace qm
