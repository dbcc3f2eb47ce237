#pragma once
// Builders and checkers shared by the search tests.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "core/workspace.h"
#include "adjacency.h"
#include "recording_interface.h"
#include "test_folder.h"
#include "front_end_run.h"
#include "search/rooted_ball.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace search_test {

using qm::i32;
using test_trees::Adjacency;
using test_trees::foText;
using test_trees::randomTree;

// Loads, checks, roots at vertex 1 and classifies, as choosing a graph does.
inline qm::Graph treeFrom(const Adjacency& adjacency)
{
    qm::SilentInterface ui;
    std::istringstream in(foText(adjacency));
    qm::Graph graph = qm::loadGraph(in, std::int64_t{0}, ui);
    EXPECT_TRUE(qm::isSymmetric(graph));
    EXPECT_TRUE(qm::checkTree(graph, ui));
    qm::rootTree(graph, 1);
    qm::classifyShape(graph);
    return graph;
}

inline qm::Graph rootedAt(const Adjacency& adjacency, i32 root)
{
    qm::Graph graph = treeFrom(adjacency);
    qm::rootTree(graph, root);
    qm::buildLevels(graph);
    return graph;
}

// The rows 0 .. depth-1 of a rooted graph as the search sees them, read off
// the graph's own runs.
inline void fillBall(qm::RootedBall& ball, const qm::Graph& graph, i32 depth)
{
    ball.reset(graph.vertexCount);
    qm::buildBall(ball, graph.root, depth, qm::GraphRows{graph});
}


// `base` with `extra` vertices hung below random vertices, labels reshuffled.
inline Adjacency grownTree(const Adjacency& base, i32 extra, std::mt19937& random)
{
    Adjacency grown = base;
    for (i32 k = 0; k < extra; ++k) {
        const auto n = static_cast<i32>(grown.size());
        const i32 parent = std::uniform_int_distribution<i32>(1, n)(random);
        grown.push_back({parent});
        grown[static_cast<std::size_t>(parent - 1)].push_back(n + 1);
    }
    const auto n = static_cast<i32>(grown.size());
    std::vector<i32> label(static_cast<std::size_t>(n));
    std::iota(label.begin(), label.end(), 1);
    std::shuffle(label.begin(), label.end(), random);
    Adjacency relabelled(static_cast<std::size_t>(n));
    for (i32 v = 1; v <= n; ++v) {
        auto& run = relabelled[static_cast<std::size_t>(label[static_cast<std::size_t>(v - 1)] - 1)];
        for (i32 w : grown[static_cast<std::size_t>(v - 1)])
            run.push_back(label[static_cast<std::size_t>(w - 1)]);
        std::shuffle(run.begin(), run.end(), random);
    }
    return relabelled;
}

// Shape Tree: neither a chain nor a star (nor a point), read off the degrees.
inline bool isTreeShape(const Adjacency& adjacency)
{
    const auto n = static_cast<i32>(adjacency.size());
    i32 maxDegree = 0, leaves = 0;
    for (const auto& run : adjacency) {
        maxDegree = std::max(maxDegree, static_cast<i32>(run.size()));
        leaves += run.size() == 1;
    }
    return n > 1 && maxDegree > 2 && leaves != n - 1;
}

inline bool adjacent(const Adjacency& adjacency, i32 a, i32 b)
{
    const auto& run = adjacency[static_cast<std::size_t>(a - 1)];
    return std::find(run.begin(), run.end(), b) != run.end();
}

// Every embedding straight from the definition: an injective map of the
// pattern's vertices into the target's that sends every edge to an edge.
// Pattern vertices are placed in breadth-first order from vertex 1, so each
// one's edges to placed vertices are checked as soon as it is placed.
inline std::set<std::vector<i32>> allEmbeddings(const Adjacency& pattern, const Adjacency& target)
{
    const auto p = static_cast<i32>(pattern.size());
    const auto t = static_cast<i32>(target.size());
    std::vector<i32> order{1};
    std::vector<bool> seen(static_cast<std::size_t>(p) + 1, false);
    seen[1] = true;
    for (std::size_t head = 0; head < order.size(); ++head)
        for (i32 w : pattern[static_cast<std::size_t>(order[head] - 1)])
            if (!seen[static_cast<std::size_t>(w)]) {
                seen[static_cast<std::size_t>(w)] = true;
                order.push_back(w);
            }

    std::set<std::vector<i32>> found;
    std::vector<i32> image(static_cast<std::size_t>(p), 0);
    std::vector<bool> taken(static_cast<std::size_t>(t) + 1, false);
    auto place = [&](auto& self, std::size_t k) -> void {
        if (k == order.size()) {
            found.insert(image);
            return;
        }
        const i32 v = order[k];
        for (i32 x = 1; x <= t; ++x) {
            if (taken[static_cast<std::size_t>(x)])
                continue;
            bool keepsEdges = true;
            for (i32 w : pattern[static_cast<std::size_t>(v - 1)]) {
                const i32 y = image[static_cast<std::size_t>(w - 1)];
                if (y != 0 && !adjacent(target, x, y))
                    keepsEdges = false;
            }
            if (!keepsEdges)
                continue;
            image[static_cast<std::size_t>(v - 1)] = x;
            taken[static_cast<std::size_t>(x)] = true;
            self(self, k + 1);
            taken[static_cast<std::size_t>(x)] = false;
            image[static_cast<std::size_t>(v - 1)] = 0;
        }
    };
    place(place, 0);
    return found;
}

// An embedding keeps parents and children: injective, every edge to an edge.
inline bool isEmbedding(const std::vector<i32>& image, const Adjacency& pattern, const Adjacency& target)
{
    std::set<i32> distinct(image.begin(), image.end());
    if (distinct.size() != image.size() || distinct.count(0) || *distinct.rbegin() > static_cast<i32>(target.size()))
        return false;
    for (std::size_t v = 0; v < pattern.size(); ++v)
        for (i32 w : pattern[v])
            if (!adjacent(target, image[v], image[static_cast<std::size_t>(w - 1)]))
                return false;
    return true;
}

// A workspace with both slots filled, as after choosing two graphs.
struct Scene {
    qm::Workspace workspace;
    RecordingInterface ui;
    test_support::TestFolder folder;
    std::filesystem::path reportFile;

    explicit Scene(const std::string& reportName)
    {
        reportFile = folder / (reportName + ".rep");
        workspace.reportPath = reportFile.string();
    }

    void place(int slot, qm::Graph graph, const std::string& name)
    {
        auto& library = workspace.library(slot);
        library.path = "lib" + std::to_string(slot) + ".drg";
        library.entries = {{name, std::int64_t{0}, graph.vertexCount}};
        library.count = 1;
        library.chosen = 1;
        workspace.loaded(slot) = true;
        workspace.graph(slot) = std::move(graph);
        workspace.state(slot) = qm::GraphState::Accepted;
    }

    std::string reportText() const
    {
        std::ifstream in(reportFile, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }

    // The report's lines without their line ends.
    std::vector<std::string> reportLines() const
    {
        std::ifstream in(reportFile, std::ios::binary);
        std::vector<std::string> lines;
        for (std::string line; std::getline(in, line);) {
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
        }
        return lines;
    }
};

// Every substitution a run reports, in order.
struct Collected {
    std::vector<std::vector<i32>> mappings;
    std::vector<i32> numbers;

    void attach(qmtest::RunSetup& setup)
    {
        setup.onSubstitution = [this](std::int64_t number, std::span<const i32> mapping) {
            mappings.emplace_back(mapping.begin(), mapping.end());
            numbers.push_back(static_cast<i32>(number));
        };
    }
};

} // namespace search_test
