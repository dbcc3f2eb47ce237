#pragma once
// Reading a library, the checks, rooting and the level rows as the rules
// state them, for the tests: the file read with a formatted stream (`>>`),
// adjacency as a scan of one run, the checks over every pair of vertices,
// rooting with a queue, visited flags and moves, the heights and the level
// rows by the walks the rules give (with a stack of their own, so that a
// long chain does not overflow the test's). The conventions the engine
// adds to the rules are kept here too: the entries only as the file holds
// them, a negative count or size read as 0, lists not closed by the end of
// the data left out of the record, a byte order mark skipped, a run that
// names one neighbour twice no tree.
//
// The checks take time of the order of n squared: for graphs of a few
// hundred vertices. Reading and rooting are linear apart from the moves.
#include "core/graph.h"
#include "core/library.h"
#include "core/messages.h"
#include "core/user_interface.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <istream>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace literal {

using qm::i32;

// Skips the UTF-8 byte order mark; bytes that only begin like it fail the
// stream, as reading the count there would.
inline void skipByteOrderMark(std::istream& in)
{
    if (in.peek() != 0xEF)
        return;
    for (int expected : {0xEF, 0xBB, 0xBF}) {
        if (in.peek() != expected) {
            in.setstate(std::ios::failbit);
            return;
        }
        in.get();
    }
}

inline std::optional<i32> readInt(std::istream& in)
{
    i32 value = 0;
    if (in >> value)
        return value;
    return std::nullopt;
}

// The stream's position; at the end of the file too, where a stream with
// its end-of-file flag set would tell none.
inline std::int64_t positionOf(std::istream& in)
{
    const auto state = in.rdstate();
    in.clear(state & ~std::ios::eofbit);
    const auto position = static_cast<std::int64_t>(in.tellg());
    in.setstate(state);
    return position;
}

inline qm::GraphLibrary readLibraryIndex(std::istream& in, const std::string& path, qm::UserInterface& ui)
{
    qm::GraphLibrary library;
    library.path = path;
    skipByteOrderMark(in);
    library.count = std::max<i32>(0, readInt(in).value_or(0));
    ui.setProgressMaximum(library.count);
    for (i32 k = 1; k <= library.count; ++k) {
        if (k >= 2) {
            char c = 0;
            while (in >> c && c != '*') {
            }
            if (!in || !readInt(in))
                break;
        }
        std::string name;
        if (!(in >> name))
            break;
        name.resize(std::min(name.size(), qm::maxNameLength));
        qm::LibraryEntry entry;
        entry.name = name;
        entry.position = positionOf(in);
        const auto size = readInt(in);
        entry.size = size.value_or(0);
        library.entries.push_back(entry);
        ui.stepProgress(1);
        if (!size)
            break;
    }
    return library;
}

inline qm::Graph loadGraph(std::istream& in, std::optional<std::int64_t> position, qm::UserInterface& ui)
{
    qm::Graph graph;
    if (position && in)
        in.seekg(*position);
    if (!position || !in) {
        ui.setProgressMaximum(0);
        return graph;
    }
    const i32 n = std::max<i32>(0, readInt(in).value_or(0));
    graph.vertexCount = n;
    ui.setProgressMaximum(n);
    if (n == 0)
        return graph;
    i32 v = 1;
    i32 a = 0;
    bool read = static_cast<bool>(in >> a);
    while (read && v <= n) {
        if (a == 0) {
            graph.vertices.emplace_back();
            graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
            ++v;
            ui.stepProgress(1);
        } else if (a >= 1 && a <= n) {
            graph.foEntries.push_back(a);
        }
        read = static_cast<bool>(in >> a);
    }
    graph.foEntries.resize(static_cast<std::size_t>(graph.foStart.back()));
    return graph;
}

// Vertex v's run; empty for a list that was never read.
inline std::span<const i32> runOf(const qm::Graph& graph, i32 v)
{
    if (v < 1 || v > graph.listsRead())
        return {};
    return graph.run(v);
}

inline bool isAdjacent(const qm::Graph& graph, i32 i, i32 j)
{
    for (i32 entry : runOf(graph, i))
        if (entry == j)
            return true;
    return false;
}

// The highest vertex number that any pair compared can involve: beyond it,
// no run is read and no run names a vertex, so every pair there agrees.
inline i32 lastNamed(const qm::Graph& graph)
{
    i32 last = graph.listsRead();
    for (i32 entry : graph.foEntries)
        last = std::max(last, entry);
    return std::min(last, graph.vertexCount);
}

inline bool isSymmetric(const qm::Graph& graph)
{
    const i32 n = lastNamed(graph);
    for (i32 i = 1; i <= n; ++i)
        for (i32 j = i; j <= n; ++j)
            if (literal::isAdjacent(graph, i, j) != literal::isAdjacent(graph, j, i))
                return false;
    return true;
}

inline bool namesANeighbourTwice(const qm::Graph& graph)
{
    for (i32 v = 1; v <= graph.listsRead(); ++v) {
        std::vector<i32> run(runOf(graph, v).begin(), runOf(graph, v).end());
        std::sort(run.begin(), run.end());
        if (std::adjacent_find(run.begin(), run.end()) != run.end())
            return true;
    }
    return false;
}

inline bool checkTree(qm::Graph& graph, qm::UserInterface& ui)
{
    const i32 n = graph.vertexCount;
    std::vector<char> flag(static_cast<std::size_t>(std::max(n, 1)) + 1, 0);
    std::int64_t counter = 0;
    // The depth-first walk from s, with the loop position of every vertex
    // on the way kept on a stack.
    auto walk = [&](i32 s) {
        std::vector<std::pair<i32, i32>> stack{{s, 1}};
        while (!stack.empty()) {
            auto& [v, i] = stack.back();
            while (i <= n && (i == v || flag[static_cast<std::size_t>(i)] || !literal::isAdjacent(graph, v, i)))
                ++i;
            if (i > n) {
                stack.pop_back();
                continue;
            }
            const i32 next = i++;
            flag[static_cast<std::size_t>(next)] = 1;
            ++counter;
            stack.push_back({next, 1});
        }
    };
    i32 s = 1;
    for (;;) {
        ++counter;
        flag[static_cast<std::size_t>(s)] = 1;
        walk(s);
        graph.componentCount += 1;
        if (counter > n) {
            ui.showMessage(qm::text::errorInDataText, qm::text::errorInDataCaption, qm::MessageButtons::Ok,
                           qm::MessageIcon::None);
            break;
        }
        if (counter == n)
            break;
        s = 1;
        while (flag[static_cast<std::size_t>(s)])
            ++s;
    }
    for (i32 i = 1; i <= n - 1; ++i)
        for (i32 j = i + 1; j <= n; ++j)
            graph.edgeCount += literal::isAdjacent(graph, i, j);
    for (i32 j = 1; j <= n; ++j)
        graph.edgeCount += literal::isAdjacent(graph, j, j);
    graph.cycleRank = graph.edgeCount - n + graph.componentCount;
    const bool tree = graph.componentCount == 1 && graph.cycleRank == 0 && !namesANeighbourTwice(graph);
    // A tree of one vertex whose list was never closed: its empty run.
    while (tree && graph.listsRead() < n) {
        graph.vertices.emplace_back();
        graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
    }
    return tree;
}

inline void rootTree(qm::Graph& graph, i32 r)
{
    qm::releaseLevels(graph);
    const i32 n = graph.vertexCount;
    std::deque<i32> queue;
    std::vector<char> flagged(static_cast<std::size_t>(n) + 1, 0);
    flagged[static_cast<std::size_t>(r)] = 1;
    graph.root = r;
    queue.push_back(r);
    while (!queue.empty()) {
        const i32 v = queue.front();
        queue.pop_front();
        auto run = graph.run(v);
        graph.vertex(v).degree = static_cast<i32>(run.size());
        for (std::size_t k = 0; k < run.size(); ++k)
            if (flagged[static_cast<std::size_t>(run[k])])
                std::rotate(run.begin(), run.begin() + static_cast<std::ptrdiff_t>(k),
                            run.begin() + static_cast<std::ptrdiff_t>(k) + 1);
        for (std::size_t k = v == r ? 0 : 1; k < run.size(); ++k) {
            flagged[static_cast<std::size_t>(run[k])] = 1;
            queue.push_back(run[k]);
        }
    }
    // visit(v, d) for each of the root's entries, then the root's own
    // height; a frame per vertex on the way down: the vertex and the next
    // child to visit.
    graph.vertex(r).level = 0;
    graph.vertex(r).height = 0;
    struct Frame {
        i32 v;
        std::size_t next;
    };
    std::vector<Frame> stack{{r, 0}};
    while (!stack.empty()) {
        Frame& frame = stack.back();
        const auto run = graph.run(frame.v);
        const std::size_t first = frame.v == r ? 0 : 1;
        const std::size_t k = first + frame.next;
        if (k < run.size()) {
            ++frame.next;
            const i32 u = run[k];
            graph.vertex(u).level = graph.vertex(frame.v).level + 1;
            graph.vertex(u).height = 0;
            stack.push_back({u, 0});
            continue;
        }
        const i32 done = frame.v;
        graph.vertex(done).height += 1;
        stack.pop_back();
        if (!stack.empty()) {
            qm::Vertex& parent = graph.vertex(stack.back().v);
            parent.height = std::max(parent.height, graph.vertex(done).height);
        }
    }
}

inline void buildLevels(qm::Graph& graph)
{
    const i32 r = graph.root;
    const auto height = static_cast<std::size_t>(graph.vertex(r).height);
    std::vector<i32> counts(height, 0);
    for (i32 k = 1; k <= graph.vertexCount; ++k)
        ++counts[static_cast<std::size_t>(graph.vertex(k).level)];
    std::vector<std::vector<i32>> rows(height);
    graph.maxLevelWidth = 0;
    for (std::size_t level = 0; level < height; ++level) {
        rows[level].reserve(static_cast<std::size_t>(counts[level]));
        graph.maxLevelWidth = std::max(graph.maxLevelWidth, counts[level]);
    }
    rows[0].push_back(r);
    // fill(v): v's children appended to their row, then each filled in
    // turn; the stack holds the vertices still to fill, next on top.
    std::vector<i32> stack{r};
    while (!stack.empty()) {
        const i32 v = stack.back();
        stack.pop_back();
        const auto children = graph.children(v);
        for (i32 child : children)
            rows[static_cast<std::size_t>(graph.vertex(v).level) + 1].push_back(child);
        for (auto it = children.rbegin(); it != children.rend(); ++it)
            stack.push_back(*it);
    }
    graph.levels = qm::Levels(rows);
}

} // namespace literal
