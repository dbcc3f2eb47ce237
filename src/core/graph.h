#pragma once
#include <cstdint>
#include <initializer_list>
#include <span>
#include <string_view>
#include <vector>

namespace qm {

using i32 = std::int32_t;
using i64 = std::int64_t;

enum class TreeShape : std::uint8_t { None = 0, Point = 1, Chain = 2, Star = 3, Tree = 4 };

// "Point", "Chain", "Star", "Tree"; empty for None.
std::string_view shapeName(TreeShape shape);

struct Vertex {
    i32 level = 0;
    i32 height = 0; // levels of the subtree below this vertex, itself included
    i32 degree = 0;
};

// Rows of vertex numbers stored end to end, for the level lists: row L is
// vertices()[rowStart[L] .. rowStart[L+1]). Flat, so a chain of a million
// levels costs two arrays, not a million small ones.
class Levels {
public:
    Levels() = default;
    Levels(std::initializer_list<std::vector<i32>> rows);
    explicit Levels(const std::vector<std::vector<i32>>& rows);

    std::size_t size() const { return rowStart_.empty() ? 0 : rowStart_.size() - 1; }
    bool empty() const { return size() == 0; }
    std::span<const i32> operator[](std::size_t row) const
    {
        return {vertices_.data() + rowStart_[row], vertices_.data() + rowStart_[row + 1]};
    }
    std::span<const i32> back() const { return (*this)[size() - 1]; }
    // Every row's vertices, row after row.
    std::span<const i32> vertices() const { return vertices_; }
    // Where row `row` starts in vertices().
    std::size_t rowStart(std::size_t row) const { return static_cast<std::size_t>(rowStart_[row]); }
    std::vector<std::vector<i32>> rows() const;

    // Building: rows are appended one after the other.
    void reserve(std::size_t vertexCount, std::size_t rowCount);
    void startRow();
    void append(i32 vertex) { vertices_.push_back(vertex); ++rowStart_.back(); }
    void clear();

    friend bool operator==(const Levels&, const Levels&) = default;

private:
    std::vector<i32> vertices_;
    std::vector<i32> rowStart_; // one entry per row and one past the last
};

// The Possible Substitution List of one pattern leaf: the target vertices it
// may take (no repeats), and one link list per candidate of the previous leaf
// of its level (a single list for a level's first leaf), each holding 1-based
// positions in `candidates`.
struct CandidateLists {
    std::vector<i32> candidates;
    std::vector<i32> linkStart{0}; // link list x is links[linkStart[x] .. linkStart[x+1])
    std::vector<i32> links;

    std::size_t linkListCount() const { return linkStart.size() - 1; }
    std::span<const i32> linkList(std::size_t x) const
    {
        return {links.data() + linkStart[x], links.data() + linkStart[x + 1]};
    }
    std::vector<std::vector<i32>> linkLists() const;
    void clear();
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
    Levels levels;
    // Row L lists the leaves (degree 1) of levels row L, in that order; built
    // once, the first time the graph is the pattern of a comparison.
    Levels levelLeaves;
    // The candidate lists of the leaves in levelLeaves, in the same order
    // (element k belongs to levelLeaves.vertices()[k]).
    std::vector<CandidateLists> leafLists;
    i32 maxLevelWidth = 0;

    // The lists of pattern leaf v, or nullptr when it has none.
    const CandidateLists* listsOf(i32 v) const;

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
// Empties the record as releaseGraph does but keeps the room its lists took,
// so that a reader can fill it with the next graph without allocating.
void resetGraph(Graph& graph);
// Drops `levels`; maxLevelWidth keeps its value.
void releaseLevels(Graph& graph);

} // namespace qm
