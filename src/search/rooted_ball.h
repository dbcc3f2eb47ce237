#pragma once
#include "core/graph.h"

#include <span>
#include <vector>

namespace qm {

// A tree as seen from one root, down to a given depth: its level rows in
// order and, for every vertex held, its parent and children, its level and
// its place in depth-first preorder. Vertices are addressed by their place
// in the rows ("local" numbers, 0 for the root); localOf maps vertex
// numbers to them. Rebuilt for every root the search tries, so it costs the
// vertices it holds, never the whole tree: the map is sized once and only
// the entries used are reset.
struct RootedBall {
    i32 root = 0;
    std::vector<i32> vertices;   // by local number, row after row
    std::vector<i32> rowStart;   // local number where row L starts; one past the last row
    std::vector<i32> parent;     // local number of the parent, -1 for the root
    std::vector<i32> firstChild; // the children of u are firstChild[u] .. firstChild[u+1]-1
    std::vector<i32> level;
    std::vector<i32> preorder;   // position in depth-first preorder, children in row order
    std::vector<i32> subtreeEnd; // one past the last preorder position of the subtree
    std::vector<i32> localOf;    // by vertex (index v - 1): local number, or -1

    std::size_t rows() const { return rowStart.empty() ? 0 : rowStart.size() - 1; }
    std::size_t size() const { return vertices.size(); }
    std::span<const i32> row(std::size_t level) const
    {
        return {vertices.data() + rowStart[level], vertices.data() + rowStart[level + 1]};
    }
    i32 local(i32 v) const { return localOf[static_cast<std::size_t>(v - 1)]; }
    // The vertex number of v's parent (v held and not the root).
    i32 parentOf(i32 v) const { return vertices[static_cast<std::size_t>(parent[static_cast<std::size_t>(local(v))])]; }

    // Makes the map ready for a tree of n vertices and holds nothing.
    void reset(i32 vertexCount);
    // Holds nothing again; the map stays sized.
    void clear();
};

// Fills `ball` with the rows 0 .. depth-1 below `root`; the children of a
// vertex come from children(v, parent, out), which lists them in order into
// `out` (parent is 0 for the root). Iterative.
template <class Children>
void buildBall(RootedBall& ball, i32 root, i32 depth, Children&& children);

// Finishes a ball whose rows, parents and children are filled: levels and
// preorder positions.
void finishBall(RootedBall& ball);

// True when every row 0 .. rowSizes.size()-1 of the tree rooted at `root`
// holds at least rowSizes[L] vertices; stops at the first row that does not.
// Reads only the rows it needs, in any order.
bool rowsAtLeast(const Graph& tree, i32 root, std::span<const i32> rowSizes, std::vector<i32>& scratch);

// The number of vertices on row `depth` below `root`, the row just under the
// ball's last (counted from degrees; the ball must hold rows 0 .. depth-1).
i64 rowBelowCount(const RootedBall& ball, const Graph& tree);

template <class Children>
void buildBall(RootedBall& ball, i32 root, i32 depth, Children&& children)
{
    ball.clear();
    ball.root = root;
    if (depth <= 0)
        return;
    std::vector<i32> found;
    ball.vertices.push_back(root);
    ball.parent.push_back(-1);
    ball.localOf[static_cast<std::size_t>(root - 1)] = 0;
    ball.rowStart.push_back(0);
    ball.rowStart.push_back(1);
    for (i32 row = 1; row < depth; ++row) {
        const i32 begin = ball.rowStart[static_cast<std::size_t>(row - 1)];
        const i32 end = ball.rowStart[static_cast<std::size_t>(row)];
        for (i32 u = begin; u < end; ++u) {
            ball.firstChild.push_back(static_cast<i32>(ball.vertices.size()));
            const i32 v = ball.vertices[static_cast<std::size_t>(u)];
            children(v, u == 0 ? 0 : ball.vertices[static_cast<std::size_t>(ball.parent[static_cast<std::size_t>(u)])],
                     found);
            for (i32 c : found) {
                ball.localOf[static_cast<std::size_t>(c - 1)] = static_cast<i32>(ball.vertices.size());
                ball.vertices.push_back(c);
                ball.parent.push_back(u);
            }
        }
        ball.rowStart.push_back(static_cast<i32>(ball.vertices.size()));
    }
    // The last row's vertices have no children held.
    while (ball.firstChild.size() <= ball.vertices.size())
        ball.firstChild.push_back(static_cast<i32>(ball.vertices.size()));
    finishBall(ball);
}

} // namespace qm
