#pragma once
// Trees for the picture's tests, as the window draws them: built from each
// vertex's parent, accepted and rooted at vertex 1, their levels built.
#include "accepted_graph.h"
#include "analysis/rooting.h"
#include "commands/picture_file.h"
#include "picture/tree_snapshot.h"

#include <filesystem>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace picture_test {

using qm::i32;

// A tree from each vertex's parent (parents[v - 2] for v = 2 .. n), its
// levels built at root 1.
inline qm::Graph treeOfParents(const std::vector<i32>& parents)
{
    test_trees::Adjacency adjacency(parents.size() + 1);
    for (std::size_t k = 0; k < parents.size(); ++k) {
        const auto v = static_cast<i32>(k + 2);
        adjacency[static_cast<std::size_t>(parents[k] - 1)].push_back(v);
        adjacency[static_cast<std::size_t>(v - 1)].push_back(parents[k]);
    }
    qm::Graph graph = test_trees::acceptedGraph(adjacency);
    qm::buildLevels(graph);
    return graph;
}

inline qm::picture::TreeSnapshot snapshotOfParents(const std::vector<i32>& parents)
{
    return qm::picture::snapshotTree(treeOfParents(parents));
}

// A chain of n vertices.
inline std::vector<i32> chainParents(i32 n)
{
    std::vector<i32> parents;
    for (i32 v = 2; v <= n; ++v)
        parents.push_back(v - 1);
    return parents;
}

inline std::string readFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The picture of `tree` at `places` written to `path` in the window's style.
inline qm::PictureWritten writePicture(const qm::picture::TreeSnapshot& tree, const qm::picture::TreePlaces& places,
                                       const std::filesystem::path& path, qm::picture::PictureFormat format,
                                       qm::UserInterface& ui, qm::picture::RasterPainter* raster = nullptr,
                                       const std::string& title = {})
{
    return qm::writeTreePicture({.tree = tree,
                                 .places = places,
                                 .style = {},
                                 .format = format,
                                 .path = path.string(),
                                 .standardOutput = nullptr,
                                 .title = title,
                                 .raster = raster},
                                ui);
}

} // namespace picture_test
