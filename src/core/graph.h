#pragma once
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

namespace qm {

using i32 = std::int32_t;

enum class TreeShape : std::uint8_t { None = 0, Point = 1, Chain = 2, Star = 3, Tree = 4 };

// "Point", "Chain", "Star", "Tree"; empty for None.
std::string_view shapeName(TreeShape shape);

struct Vertex {
    i32 level = 0;
    i32 height = 0; // levels of the subtree below this vertex, itself included
    i32 degree = 0;
    // Possible Substitution List of a pattern leaf: target vertices, no repeats.
    std::vector<i32> candidates;
    // One list per candidate of the previous leaf of the same level (a single
    // list for a level's first leaf); entries are 1-based positions in
    // `candidates`.
    std::vector<std::vector<i32>> candidateLinks;
};

// A graph in FO form: vertex v (1-based) has the neighbours
// foEntries[foStart[v-1] .. foStart[v]-1]. After rooting, every vertex but the
// root has its parent first in its run, then its children in run order.
//
// `vertices` and the runs cover the lists that were actually read; a graph
// whose file ended early has fewer than `vertexCount` of them, and the
// missing vertices count as vertices with empty runs. Only the checks ever
// see such a graph: it is never a tree.
struct Graph {
    std::vector<i32> foStart{0};
    std::vector<i32> foEntries;
    std::vector<Vertex> vertices;
    i32 vertexCount = 0;
    i32 edgeCount = 0;
    i32 componentCount = 0;
    i32 cycleRank = 0;
    i32 root = 0;
    TreeShape shape = TreeShape::None;
    // Row L lists the vertices of level L in the order fixed by buildLevels;
    // empty means "none".
    std::vector<std::vector<i32>> levels;
    // Row L lists the leaves (degree 1) of levels row L, in that order; built
    // once, the first time the graph is the pattern of a comparison.
    std::vector<std::vector<i32>> levelLeaves;
    i32 maxLevelWidth = 0;

    i32 listsRead() const { return static_cast<i32>(vertices.size()); }
    Vertex& vertex(i32 v) { return vertices[static_cast<std::size_t>(v - 1)]; }
    const Vertex& vertex(i32 v) const { return vertices[static_cast<std::size_t>(v - 1)]; }

    // Vertex v's whole FO run.
    std::span<i32> run(i32 v)
    {
        return {foEntries.data() + foStart[static_cast<std::size_t>(v - 1)],
                foEntries.data() + foStart[static_cast<std::size_t>(v)]};
    }
    std::span<const i32> run(i32 v) const
    {
        return {foEntries.data() + foStart[static_cast<std::size_t>(v - 1)],
                foEntries.data() + foStart[static_cast<std::size_t>(v)]};
    }
    // Children under the current root: the whole run of the root, the run
    // after its first entry for every other vertex.
    std::span<const i32> children(i32 v) const
    {
        auto r = run(v);
        return v == root ? r : r.subspan(r.empty() ? 0 : 1);
    }
    // Parent under the current root; 0 for the root.
    i32 parent(i32 v) const { return v == root ? 0 : run(v).front(); }
};

// Releases everything the record holds and leaves it empty.
void releaseGraph(Graph& graph);
// Drops `levels`; maxLevelWidth keeps its value.
void releaseLevels(Graph& graph);

} // namespace qm
