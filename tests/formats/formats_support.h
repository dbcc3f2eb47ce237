#pragma once
// Graphs as plain lists for the format tests, a folder of the test's own,
// and whole files.
#include "adjacency.h"
#include "core/graph.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <stdlib.h>

namespace formats_test {

using qm::i32;
using test_trees::Adjacency;
namespace fs = std::filesystem;

// The record's lists, one per vertex up to its size (unread ones empty).
inline Adjacency listsOf(const qm::Graph& graph)
{
    Adjacency lists(static_cast<std::size_t>(std::max(graph.vertexCount, 0)));
    for (i32 v = 1; v <= graph.listsRead() && v <= graph.vertexCount; ++v) {
        const auto run = graph.run(v);
        lists[static_cast<std::size_t>(v - 1)].assign(run.begin(), run.end());
    }
    return lists;
}

// The same lists, each in increasing order: the graph without its run order.
inline Adjacency sortedLists(Adjacency lists)
{
    for (auto& run : lists)
        std::sort(run.begin(), run.end());
    return lists;
}

inline Adjacency sortedListsOf(const qm::Graph& graph) { return sortedLists(listsOf(graph)); }

// A loaded record with these lists.
inline qm::Graph graphOf(const Adjacency& lists)
{
    qm::Graph graph;
    graph.vertexCount = static_cast<i32>(lists.size());
    for (const auto& run : lists) {
        graph.foEntries.insert(graph.foEntries.end(), run.begin(), run.end());
        graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
    }
    graph.vertices.resize(lists.size());
    return graph;
}

// A library's text, written here without the engine's writer.
struct Entry {
    std::string name;
    Adjacency lists;
};

inline std::string libraryText(const std::vector<Entry>& entries)
{
    std::string text = std::to_string(entries.size()) + "\n";
    for (std::size_t k = 0; k < entries.size(); ++k) {
        if (k > 0)
            text += "* " + std::to_string(k + 1) + "\n";
        text += entries[k].name + " " + test_trees::foText(entries[k].lists);
    }
    return text;
}

inline std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

inline void writeFile(const fs::path& path, const std::string& bytes)
{
    std::ofstream(path, std::ios::binary) << bytes;
}

// Each test in a folder of its own under the temporary folder.
class FolderTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quillmore-formats-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override
    {
        std::error_code ignored;
        fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ignored);
        fs::remove_all(folder, ignored);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    // The names in the folder, sorted.
    std::vector<std::string> contents() const
    {
        std::vector<std::string> names;
        for (const auto& item : fs::directory_iterator(folder))
            names.push_back(item.path().filename().string());
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

} // namespace formats_test
