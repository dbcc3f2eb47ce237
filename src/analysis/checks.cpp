#include "checks.h"

#include "core/messages.h"
#include "fetch_ahead.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm {

namespace {

// Vertices beyond the lists read have empty runs.
std::span<const i32> runOf(const Graph& graph, i32 v)
{
    return v <= graph.listsRead() ? graph.run(v) : std::span<const i32>{};
}

} // namespace

bool PlainTreeTest::operator()(const Graph& graph)
{
    const i32 n = graph.vertexCount;
    if (n < 1 || graph.listsRead() != n)
        return false;
    // A bit per vertex: small enough to stay in the cache while the runs
    // stream through it. Only the words this graph uses are cleared.
    const std::size_t words = static_cast<std::size_t>(n) / 64 + 1;
    if (reached_.size() < words)
        reached_.resize(words);
    std::fill(reached_.begin(), reached_.begin() + static_cast<std::ptrdiff_t>(words), 0);
    auto reach = [&](i32 v) {
        std::uint64_t& word = reached_[static_cast<std::size_t>(v) / 64];
        const std::uint64_t bit = std::uint64_t{1} << (v % 64);
        const bool before = (word & bit) != 0;
        word |= bit;
        return before;
    };
    std::vector<i32>& queue = walked_;
    queue.clear();
    from_.clear();
    queue.reserve(static_cast<std::size_t>(n));
    from_.reserve(static_cast<std::size_t>(n));
    queue.push_back(1);
    from_.push_back(0);
    reach(1);
    const i32* const entries = graph.foEntries.data();
    const i32* const starts = graph.foStart.data();
    for (std::size_t head = 0; head < queue.size(); ++head) {
        if (head + indexAhead < queue.size())
            fetchRunIndex(graph, queue[head + indexAhead]);
        if (head + runAhead < queue.size())
            fetchRun(graph, queue[head + runAhead]);
        const i32 v = queue[head];
        const i32 from = from_[head];
        bool fromNamed = from == 0;
        for (const i32* e = entries + starts[v - 1]; e != entries + starts[v]; ++e) {
            const i32 u = *e;
            if (u == from && !fromNamed) {
                fromNamed = true;
            } else if (u < 1 || u > n || reach(u)) {
                return false;
            } else {
                queue.push_back(u);
                from_.push_back(v);
            }
        }
        if (!fromNamed)
            return false;
    }
    return queue.size() == static_cast<std::size_t>(n);
}

bool recordPlainTree(Graph& graph)
{
    PlainTreeTest test;
    return recordPlainTree(graph, test);
}

bool recordPlainTree(Graph& graph, PlainTreeTest& test)
{
    if (!test(graph))
        return false;
    const i32 n = graph.vertexCount;
    graph.componentCount += 1;
    graph.edgeCount += n - 1;
    graph.cycleRank = static_cast<i32>(std::int64_t{graph.edgeCount} - n + graph.componentCount);
    return true;
}

bool isAdjacent(const Graph& graph, i32 i, i32 j)
{
    auto run = runOf(graph, i);
    return std::find(run.begin(), run.end(), j) != run.end();
}

bool isSymmetric(const Graph& graph)
{
    if (PlainTreeTest{}(graph))
        return true;
    const i32 listed = graph.listsRead();
    // incoming[j] collects every i whose run names j (once per run, in
    // increasing i); the adjacency is symmetric when that set equals j's own.
    std::vector<i32> seenIn(static_cast<std::size_t>(listed) + 1, 0);
    std::vector<i32> incomingStart(static_cast<std::size_t>(listed) + 2, 0);
    for (i32 i = 1; i <= listed; ++i) {
        for (i32 j : graph.run(i)) {
            if (j > listed)
                return false; // j's list was never read, so j names nobody
            if (seenIn[static_cast<std::size_t>(j)] != i) {
                seenIn[static_cast<std::size_t>(j)] = i;
                ++incomingStart[static_cast<std::size_t>(j) + 1];
            }
        }
    }
    for (std::size_t k = 1; k < incomingStart.size(); ++k)
        incomingStart[k] += incomingStart[k - 1];
    std::vector<i32> incoming(static_cast<std::size_t>(incomingStart.back()));
    std::vector<i32> fill(incomingStart.begin(), incomingStart.end() - 1);
    std::fill(seenIn.begin(), seenIn.end(), 0);
    for (i32 i = 1; i <= listed; ++i) {
        for (i32 j : graph.run(i)) {
            if (seenIn[static_cast<std::size_t>(j)] != i) {
                seenIn[static_cast<std::size_t>(j)] = i;
                incoming[static_cast<std::size_t>(fill[static_cast<std::size_t>(j)]++)] = i;
            }
        }
    }
    // Distinct entries of j's run, marked with -j, must be exactly incoming[j].
    for (i32 j = 1; j <= listed; ++j) {
        i32 distinct = 0;
        for (i32 i : graph.run(j)) {
            if (seenIn[static_cast<std::size_t>(i)] != -j) {
                seenIn[static_cast<std::size_t>(i)] = -j;
                ++distinct;
            }
        }
        const auto begin = static_cast<std::size_t>(incomingStart[static_cast<std::size_t>(j)]);
        const auto end = static_cast<std::size_t>(incomingStart[static_cast<std::size_t>(j) + 1]);
        if (static_cast<std::size_t>(distinct) != end - begin)
            return false;
        for (std::size_t k = begin; k < end; ++k)
            if (seenIn[static_cast<std::size_t>(incoming[k])] != -j)
                return false;
    }
    return true;
}

bool checkTree(Graph& graph, UserInterface& ui)
{
    const i32 n = graph.vertexCount;
    if (n <= 0) {
        // The component search marks vertex 1 of a graph that has none.
        ui.showMessage(text::errorInDataText, text::errorInDataCaption, MessageButtons::Ok,
                       MessageIcon::None);
        graph.componentCount += 1;
        graph.cycleRank = graph.edgeCount - n + graph.componentCount;
        return false;
    }

    if (recordPlainTree(graph))
        return graph.componentCount == 1 && graph.cycleRank == 0;

    const i32 listed = graph.listsRead();
    std::vector<std::uint8_t> visited(static_cast<std::size_t>(listed) + 1, 0);
    std::vector<i32> stack;
    std::int64_t components = n - listed; // unread lists: isolated vertices
    for (i32 s = 1; s <= listed; ++s) {
        if (visited[static_cast<std::size_t>(s)])
            continue;
        ++components;
        visited[static_cast<std::size_t>(s)] = 1;
        stack.push_back(s);
        while (!stack.empty()) {
            const i32 v = stack.back();
            stack.pop_back();
            for (i32 u : graph.run(v)) {
                if (u <= listed && !visited[static_cast<std::size_t>(u)]) {
                    visited[static_cast<std::size_t>(u)] = 1;
                    stack.push_back(u);
                }
            }
        }
    }

    // Edges: each adjacent pair once, plus one per vertex that names itself.
    // A neighbour named twice in one run counts once but makes it no tree.
    std::vector<i32> seenIn(static_cast<std::size_t>(listed) + 1, 0);
    std::int64_t edges = 0;
    bool repeated = false;
    for (i32 i = 1; i <= listed; ++i) {
        for (i32 j : graph.run(i)) {
            if (j > listed)
                continue;
            if (seenIn[static_cast<std::size_t>(j)] == i) {
                repeated = true;
                continue;
            }
            seenIn[static_cast<std::size_t>(j)] = i;
            if (j >= i)
                ++edges;
        }
    }

    graph.componentCount += static_cast<i32>(components);
    graph.edgeCount += static_cast<i32>(edges);
    graph.cycleRank = static_cast<i32>(std::int64_t{graph.edgeCount} - n + graph.componentCount);
    const bool tree = graph.componentCount == 1 && graph.cycleRank == 0 && !repeated;

    // A one-vertex graph whose single list was never closed is a tree with an
    // empty run; give it its record.
    while (tree && graph.listsRead() < n) {
        graph.vertices.emplace_back();
        graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
    }
    return tree;
}

} // namespace qm
