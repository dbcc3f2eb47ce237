#pragma once
// Builds accepted trees for tests the way a user gets them: a tiny library
// text read through the library reader, then the checks, rooting at vertex 1
// and classification.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "core/workspace.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace qmtest {

// FO runs, one per vertex: runs[v-1] lists v's neighbours.
using Runs = std::vector<std::vector<int>>;

inline Runs runsFromEdges(int vertexCount, const std::vector<std::pair<int, int>>& edges)
{
    Runs runs(static_cast<std::size_t>(vertexCount));
    for (auto [a, b] : edges) {
        runs[static_cast<std::size_t>(a - 1)].push_back(b);
        runs[static_cast<std::size_t>(b - 1)].push_back(a);
    }
    return runs;
}

// The path order[0] - order[1] - ... over the vertices 1 .. order.size().
inline Runs chainRuns(const std::vector<int>& order)
{
    std::vector<std::pair<int, int>> edges;
    for (std::size_t k = 1; k < order.size(); ++k)
        edges.emplace_back(order[k - 1], order[k]);
    return runsFromEdges(static_cast<int>(order.size()), edges);
}

inline Runs chainRuns(int vertexCount)
{
    std::vector<int> order;
    for (int v = 1; v <= vertexCount; ++v)
        order.push_back(v);
    return chainRuns(order);
}

inline Runs starRuns(int vertexCount, int centre)
{
    std::vector<std::pair<int, int>> edges;
    for (int v = 1; v <= vertexCount; ++v)
        if (v != centre)
            edges.emplace_back(centre, v);
    return runsFromEdges(vertexCount, edges);
}

inline std::string libraryText(const std::string& name, const Runs& runs)
{
    std::ostringstream text;
    text << "1\n" << name << ' ' << runs.size() << '\n';
    for (const auto& run : runs) {
        for (int neighbour : run)
            text << neighbour << ' ';
        text << "0\n";
    }
    return text.str();
}

struct LoadedTree {
    qm::GraphLibrary library;
    qm::Graph graph;
};

// A library of one entry, chosen, and its graph accepted as the Choose
// command accepts it (levels built as the picture builds them).
inline LoadedTree loadTree(const Runs& runs, const std::string& name = "T",
                           const std::string& path = "lib.drg")
{
    qm::SilentInterface ui;
    const std::string text = libraryText(name, runs);
    std::istringstream index(text);
    LoadedTree tree;
    tree.library = qm::readLibraryIndex(index, path, ui);
    tree.library.chosen = 1;
    std::istringstream data(text);
    tree.graph = qm::loadGraph(data, tree.library.entries.at(0).position, ui);
    EXPECT_TRUE(qm::isSymmetric(tree.graph)) << text;
    EXPECT_TRUE(qm::checkTree(tree.graph, ui)) << text;
    qm::rootTree(tree.graph, 1);
    qm::classifyShape(tree.graph);
    qm::buildLevels(tree.graph);
    return tree;
}

inline void putInSlot(qm::Workspace& workspace, int slot, const Runs& runs, const std::string& name,
                      const std::string& path = "lib.drg")
{
    LoadedTree tree = loadTree(runs, name, path);
    workspace.library(slot) = std::move(tree.library);
    workspace.loaded(slot) = true;
    workspace.graph(slot) = std::move(tree.graph);
    workspace.state(slot) = qm::GraphState::Accepted;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The lines of a report text, each line end (CR LF) checked and removed.
inline std::vector<std::string> reportLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start < text.size()) {
        const std::size_t end = text.find("\r\n", start);
        if (end == std::string::npos) {
            ADD_FAILURE() << "unterminated last line: " << text.substr(start);
            lines.push_back(text.substr(start));
            break;
        }
        EXPECT_EQ(text.substr(start, end - start).find('\n'), std::string::npos) << "bare line feed";
        lines.push_back(text.substr(start, end - start));
        start = end + 2;
    }
    return lines;
}

inline std::string joinLines(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\n";
    return text;
}

} // namespace qmtest
