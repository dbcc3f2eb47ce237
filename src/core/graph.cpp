/*
 * Builds and copies out the graph record's flat row tables, finds a pattern leaf's candidate
 * lists, and empties the record. A table's start array has one entry more than it has rows, so
 * each row ends where the next begins. Rows grow only at the end: startRow comes before the
 * appends that fill it.
 */
#include "graph.h"

namespace qm {

std::string_view shapeName(TreeShape shape)
{
    switch (shape) {
    case TreeShape::Point: return "Point";
    case TreeShape::Chain: return "Chain";
    case TreeShape::Star: return "Star";
    case TreeShape::Tree: return "Tree";
    case TreeShape::None: break;
    }
    return {};
}

Levels::Levels(std::initializer_list<std::vector<i32>> rows) : Levels(std::vector<std::vector<i32>>(rows)) {}

Levels::Levels(const std::vector<std::vector<i32>>& rows)
{
    for (const auto& row : rows) {
        startRow();
        for (i32 v : row)
            append(v);
    }
}

std::vector<std::vector<i32>> Levels::rows() const
{
    std::vector<std::vector<i32>> out;
    out.reserve(size());
    for (std::size_t row = 0; row < size(); ++row)
        out.emplace_back((*this)[row].begin(), (*this)[row].end());
    return out;
}

void Levels::reserve(std::size_t vertexCount, std::size_t rowCount)
{
    vertices_.reserve(vertexCount);
    rowStart_.reserve(rowCount + 1);
}

// The new row starts empty at the previous row's end, and append moves that end on: rows {5} and
// {7, 8} leave rowStart_ as 0, 1, 3.
void Levels::startRow()
{
    if (rowStart_.empty())
        rowStart_.push_back(0);
    rowStart_.push_back(rowStart_.back());
}

void Levels::clear()
{
    // Swapping with empty temporaries frees the arrays; vector::clear would keep their capacity.
    std::vector<i32>().swap(vertices_);
    std::vector<i32>().swap(rowStart_);
}

std::vector<std::vector<i32>> CandidateLists::linkLists() const
{
    std::vector<std::vector<i32>> out;
    for (std::size_t x = 0; x < linkListCount(); ++x)
        out.emplace_back(linkList(x).begin(), linkList(x).end());
    return out;
}

void CandidateLists::clear()
{
    candidates.clear();
    // One 0 must stay: linkListCount subtracts 1 from the size, which would wrap on an empty
    // vector.
    linkStart.assign(1, 0);
    links.clear();
}

const CandidateLists* Graph::listsOf(i32 v) const
{
    const auto leaves = levelLeaves.vertices();
    // Leaf k pairs with leafLists[k]; the second bound ends the search when fewer lists than
    // leaves exist.
    for (std::size_t k = 0; k < leaves.size() && k < leafLists.size(); ++k)
        if (leaves[k] == v)
            return &leafLists[k];
    return nullptr;
}

void releaseGraph(Graph& graph) { graph = Graph{}; }

void resetGraph(Graph& graph)
{
    // Field by field, in the record's order, so that no storage is given back.
    graph.foStart.assign(1, 0);
    graph.foEntries.clear();
    graph.vertices.clear();
    graph.vertexCount = 0;
    graph.edgeCount = 0;
    graph.componentCount = 0;
    graph.cycleRank = 0;
    graph.root = 0;
    graph.shape = TreeShape::None;
    graph.levels.clear();
    graph.levelLeaves.clear();
    graph.leafLists.clear();
    graph.maxLevelWidth = 0;
}

void releaseLevels(Graph& graph) { graph.levels.clear(); }

} // namespace qm
