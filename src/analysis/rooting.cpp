#include "rooting.h"

#include "fetch_ahead.h"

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
    graph.root = r;

    // Breadth-first from r. Vertex order[k]'s children stand at positions
    // childStart[k] .. childStart[k+1] - 1, so a vertex's parent is the one
    // whose range holds it and the heights can be summed up backwards without
    // looking at the runs again. In a tree the only vertex of v's run already
    // reached when v is taken is its parent: moving it to the front is all the
    // flagged moves do there. The queue stops at n entries, so a graph that is
    // no tree cannot make it loop or grow.
    std::vector<i32> order;
    order.reserve(static_cast<std::size_t>(n));
    std::vector<i32> childStart;
    childStart.reserve(static_cast<std::size_t>(n) + 1);
    order.push_back(r);
    i32* const entries = graph.foEntries.data();
    const i32* const starts = graph.foStart.data();
    Vertex* const records = graph.vertices.data();
    std::size_t parentAt = 0;
    std::size_t rowEnd = 1;
    i32 level = 0;
    for (std::size_t head = 0; head < order.size(); ++head) {
        if (head + indexAhead < order.size())
            fetchRunIndex(graph, order[head + indexAhead]);
        if (head + runAhead < order.size()) {
            fetchRun(graph, order[head + runAhead]);
            __builtin_prefetch(records + order[head + runAhead] - 1, 1);
        }
        if (head == rowEnd) {
            ++level;
            rowEnd = order.size();
        }
        const i32 v = order[head];
        childStart.push_back(static_cast<i32>(order.size()));
        i32* begin = entries + starts[v - 1];
        i32* const end = entries + starts[v];
        records[v - 1].degree = static_cast<i32>(end - begin);
        records[v - 1].level = level;
        if (head > 0) {
            while (static_cast<std::size_t>(childStart[parentAt + 1]) <= head)
                ++parentAt;
            i32* const parent = std::find(begin, end, order[parentAt]);
            if (parent != end) {
                std::rotate(begin, parent, parent + 1);
                ++begin;
            }
        }
        for (i32* child = begin; child != end && order.size() < static_cast<std::size_t>(n); ++child)
            if (*child >= 1 && *child <= n)
                order.push_back(*child);
    }
    childStart.push_back(static_cast<i32>(order.size()));

    // Children stand after their parent, so walking the order backwards
    // finishes every subtree before its root. Once position k is done, the
    // start of its children is needed no more: its slot k+1 keeps k's height.
    for (std::size_t k = order.size(); k-- > 0;) {
        if (k >= runAhead)
            __builtin_prefetch(records + order[k - runAhead] - 1, 1);
        const auto first = static_cast<std::size_t>(childStart[k]);
        const auto last = static_cast<std::size_t>(childStart[k + 1]);
        i32 height = 0;
        for (std::size_t c = first; c < last; ++c)
            height = std::max(height, childStart[c + 1]);
        childStart[k + 1] = height + 1;
        records[order[k] - 1].height = height + 1;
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
        for (std::size_t k = begin; k < end; ++k) {
            const auto listed = levels.vertices();
            if (k + indexAhead < listed.size())
                fetchRunIndex(graph, listed[k + indexAhead]);
            if (k + runAhead < listed.size())
                fetchRun(graph, listed[k + runAhead]);
            for (i32 child : graph.children(listed[k]))
                levels.append(child);
        }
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
