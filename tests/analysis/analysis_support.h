#pragma once
// Graphs given as neighbour lists, loaded the way a library file is read, and
// the properties every rooted tree must have.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "adjacency.h"
#include "recording_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <numeric>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace analysis_test {

using qm::i32;
using test_trees::Adjacency;
using test_trees::chain;
using test_trees::foText;
using test_trees::randomTree;

inline qm::Graph loadedFrom(const std::string& text)
{
    qm::SilentInterface ui;
    std::istringstream in(text);
    return qm::loadGraph(in, std::int64_t{0}, ui);
}

inline qm::Graph loaded(const Adjacency& adjacency) { return loadedFrom(foText(adjacency)); }

// Loaded and checked; the caller roots it.
inline qm::Graph acceptedTree(const Adjacency& adjacency)
{
    qm::Graph graph = loaded(adjacency);
    RecordingInterface ui;
    EXPECT_TRUE(qm::isSymmetric(graph));
    EXPECT_TRUE(qm::checkTree(graph, ui));
    return graph;
}

inline Adjacency runsOf(const qm::Graph& graph)
{
    Adjacency runs;
    for (i32 v = 1; v <= graph.listsRead(); ++v) {
        auto run = graph.run(v);
        runs.emplace_back(run.begin(), run.end());
    }
    return runs;
}

// One field of every vertex record, in vertex order.
inline std::vector<i32> fieldOf(const qm::Graph& graph, i32 qm::Vertex::*field)
{
    std::vector<i32> values;
    for (const auto& v : graph.vertices)
        values.push_back(v.*field);
    return values;
}

inline std::vector<i32> heightsOf(const qm::Graph& graph) { return fieldOf(graph, &qm::Vertex::height); }
inline std::vector<i32> levelsOf(const qm::Graph& graph) { return fieldOf(graph, &qm::Vertex::level); }
inline std::vector<i32> degreesOf(const qm::Graph& graph) { return fieldOf(graph, &qm::Vertex::degree); }

// The data of the chain 1 - 2 - ... - n, written without building its lists.
inline std::string chainText(i32 n)
{
    std::string text = std::to_string(n) + '\n';
    char digits[16];
    auto put = [&](i32 v) {
        text.append(digits, std::to_chars(digits, digits + sizeof digits, v).ptr);
        text += ' ';
    };
    for (i32 v = 1; v <= n; ++v) {
        if (v > 1)
            put(v - 1);
        if (v < n)
            put(v + 1);
        text += "0\n";
    }
    return text;
}

inline Adjacency star(i32 leaves)
{
    Adjacency adjacency(static_cast<std::size_t>(leaves) + 1);
    for (i32 v = 2; v <= leaves + 1; ++v) {
        adjacency[0].push_back(v);
        adjacency[static_cast<std::size_t>(v - 1)].push_back(1);
    }
    return adjacency;
}


// Distances from r over the neighbour lists, found without the record.
inline std::vector<i32> distancesFrom(const Adjacency& adjacency, i32 r)
{
    std::vector<i32> distance(adjacency.size(), -1);
    std::vector<i32> queue{r};
    distance[static_cast<std::size_t>(r - 1)] = 0;
    for (std::size_t head = 0; head < queue.size(); ++head)
        for (i32 w : adjacency[static_cast<std::size_t>(queue[head] - 1)])
            if (distance[static_cast<std::size_t>(w - 1)] < 0) {
                distance[static_cast<std::size_t>(w - 1)] = distance[static_cast<std::size_t>(queue[head] - 1)] + 1;
                queue.push_back(w);
            }
    return distance;
}

// What rooting at r must make of a tree whose runs were `before`: the root's
// run unchanged; every other run its parent first, then the rest in their
// old order; every child's level its parent's plus one; every height 1 + the
// largest child height; degrees the run lengths.
inline void expectRooted(const qm::Graph& graph, const Adjacency& before, i32 r)
{
    ASSERT_EQ(graph.root, r);
    ASSERT_EQ(graph.listsRead(), static_cast<i32>(before.size()));
    const std::vector<i32> distance = distancesFrom(before, r);
    EXPECT_TRUE(graph.levels.empty()) << "levels are built only on request";
    for (i32 v = 1; v <= graph.listsRead(); ++v) {
        SCOPED_TRACE("vertex " + std::to_string(v));
        const auto& old = before[static_cast<std::size_t>(v - 1)];
        const auto run = graph.run(v);
        const qm::Vertex& record = graph.vertex(v);
        EXPECT_EQ(record.degree, static_cast<i32>(old.size()));
        EXPECT_EQ(record.level, distance[static_cast<std::size_t>(v - 1)]);
        std::vector<i32> expected = old;
        if (v != r) {
            const i32 parent = graph.parent(v);
            EXPECT_EQ(record.level, graph.vertex(parent).level + 1) << "parent " << parent;
            const auto at = std::find(expected.begin(), expected.end(), parent);
            ASSERT_NE(at, expected.end()) << "the parent must be a neighbour";
            std::rotate(expected.begin(), at, at + 1);
        }
        EXPECT_EQ(std::vector<i32>(run.begin(), run.end()), expected);
        i32 tallest = 0;
        for (i32 child : graph.children(v)) {
            EXPECT_EQ(graph.vertex(child).level, record.level + 1) << "child " << child;
            tallest = std::max(tallest, graph.vertex(child).height);
        }
        EXPECT_EQ(record.height, tallest + 1);
    }
}

// Levels rows follow parent order: row 0 the root alone, row L + 1 the
// children of row L's vertices taken in row order, each in run order; every
// vertex once; as many rows as the root's height.
inline void expectLevels(const qm::Graph& graph)
{
    ASSERT_EQ(static_cast<i32>(graph.levels.size()), graph.vertex(graph.root).height);
    EXPECT_EQ(graph.levels.rows()[0], std::vector<i32>{graph.root});
    i32 widest = 0;
    std::size_t listed = 0;
    for (std::size_t level = 0; level < graph.levels.size(); ++level) {
        const auto row = graph.levels.rows()[level];
        widest = std::max(widest, static_cast<i32>(row.size()));
        listed += row.size();
        for (i32 v : row)
            EXPECT_EQ(graph.vertex(v).level, static_cast<i32>(level)) << "vertex " << v;
        if (level + 1 < graph.levels.size()) {
            std::vector<i32> next;
            for (i32 v : row) {
                auto children = graph.children(v);
                next.insert(next.end(), children.begin(), children.end());
            }
            EXPECT_EQ(graph.levels.rows()[level + 1], next) << "row " << level + 1;
        }
    }
    EXPECT_EQ(listed, static_cast<std::size_t>(graph.listsRead()));
    EXPECT_EQ(graph.maxLevelWidth, widest);
}

} // namespace analysis_test
