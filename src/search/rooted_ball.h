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
    std::vector<i32> vertices;   // by local number, row after row
    std::vector<i32> rowStart;   // local number where row L starts; one past the last row
    std::vector<i32> parent;     // local number of the parent, -1 for the root
    std::vector<i32> firstChild; // the children of u are firstChild[u] .. firstChild[u+1]-1
    std::vector<i32> level;
    std::vector<i32> preorder;   // position in depth-first preorder, children in row order
    std::vector<i32> subtreeEnd; // one past the last preorder position of the subtree
    std::vector<i32> parentVertex; // the parent's vertex number, 0 for the root
    std::vector<i32> localOf;    // by vertex (index v - 1): local number, or -1
    // Scratch of the build: each local vertex's handle in the tree it was
    // built from, and one vertex's children.
    std::vector<i32> handles, found;

    std::size_t rows() const { return rowStart.empty() ? 0 : rowStart.size() - 1; }
    std::size_t size() const { return vertices.size(); }
    std::span<const i32> row(std::size_t level) const
    {
        return {vertices.data() + rowStart[level], vertices.data() + rowStart[level + 1]};
    }
    i32 local(i32 v) const { return localOf[static_cast<std::size_t>(v - 1)]; }
    // The vertex number of v's parent (v held and not the root).
    i32 parentOf(i32 v) const { return parentVertex[static_cast<std::size_t>(local(v))]; }

    // Makes the map ready for a tree of n vertices and holds nothing.
    void reset(i32 vertexCount);
    // Holds nothing again; the map stays sized.
    void clear();
};

// What a ball is built from: a tree whose vertices it names by handles
// (their numbers, or places in some copy of the tree), with
//   i32 vertexOf(i32 handle): the vertex number;
//   void children(i32 handle, i32 parent, std::vector<i32>& out): the
//     handles of the children in order, the vertex reached from `parent`
//     (Tree::none for the root);
//   template <class F> void neighbours(i32 handle, F visit): every
//     neighbour's handle, in any order.

// A rooted graph read as its runs stand.
struct GraphRows {
    const Graph& graph;
    static constexpr i32 none = 0;
    i32 vertexOf(i32 v) const { return v; }
    void children(i32 v, i32, std::vector<i32>& out) const
    {
        const auto found = graph.children(v);
        out.assign(found.begin(), found.end());
    }
    template <class F>
    void neighbours(i32 v, F visit) const
    {
        for (i32 u : graph.run(v))
            visit(u);
    }
};

// Fills `ball` with the rows 0 .. depth-1 below the vertex `root` names.
// Iterative.
template <class Tree>
void buildBall(RootedBall& ball, i32 root, i32 depth, const Tree& tree);

// Finishes a ball whose rows, parents and children are filled: levels and
// preorder positions.
void finishBall(RootedBall& ball);

template <class Tree>
void buildBall(RootedBall& ball, i32 root, i32 depth, const Tree& tree)
{
    ball.clear();
    ball.handles.clear();
    if (depth <= 0)
        return;
    std::vector<i32>& found = ball.found;
    const auto hold = [&](i32 handle, i32 parent) {
        const i32 v = tree.vertexOf(handle);
        ball.localOf[static_cast<std::size_t>(v - 1)] = static_cast<i32>(ball.vertices.size());
        ball.vertices.push_back(v);
        ball.handles.push_back(handle);
        ball.parent.push_back(parent);
    };
    hold(root, -1);
    ball.rowStart.push_back(0);
    ball.rowStart.push_back(1);
    for (i32 row = 1; row < depth; ++row) {
        const i32 begin = ball.rowStart[static_cast<std::size_t>(row - 1)];
        const i32 end = ball.rowStart[static_cast<std::size_t>(row)];
        for (i32 u = begin; u < end; ++u) {
            ball.firstChild.push_back(static_cast<i32>(ball.vertices.size()));
            const i32 parent = ball.parent[static_cast<std::size_t>(u)];
            tree.children(ball.handles[static_cast<std::size_t>(u)],
                          parent < 0 ? Tree::none : ball.handles[static_cast<std::size_t>(parent)], found);
            for (i32 c : found)
                hold(c, u);
        }
        ball.rowStart.push_back(static_cast<i32>(ball.vertices.size()));
    }
    // The last row's vertices have no children held.
    while (ball.firstChild.size() <= ball.vertices.size())
        ball.firstChild.push_back(static_cast<i32>(ball.vertices.size()));
    finishBall(ball);
}

} // namespace qm
