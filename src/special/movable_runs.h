#pragma once
#include "core/graph.h"

#include <vector>

namespace qm {

// The FO runs of a rooted tree held as linked lists, for solutions that root
// the target at many vertices in turn. reroot(r) changes the runs exactly as
// rootTree(graph, r) would (each vertex's new parent moves to the front of its
// run, the others keep their order), but costs only the path between the old
// and the new root instead of the whole tree. writeBack stores the runs into
// the graph; rootTree at the final root then sets levels and heights without
// moving anything. The graph must be rooted (every non-root run starting with
// its parent) and must not change while this is in use.
class MovableRuns {
public:
    explicit MovableRuns(const Graph& graph);

    i32 root() const { return root_; }
    void reroot(i32 r);

    static constexpr i32 none = -1;
    // Entries are addressed by node; a node keeps its vertex for good.
    i32 firstNode(i32 v) const { return head_[static_cast<std::size_t>(v)]; }
    i32 nextNode(i32 node) const { return next_[static_cast<std::size_t>(node)]; }
    i32 vertexAt(i32 node) const { return entries_[static_cast<std::size_t>(node)]; }
    // The first child of v under the current root: the whole run of the root,
    // the run after the parent for every other vertex.
    i32 firstChildNode(i32 v) const
    {
        const i32 first = firstNode(v);
        return v == root_ || first == none ? first : nextNode(first);
    }
    // Height of the subtree headed by the node's vertex, with the run's owner
    // as its parent (whatever the current root).
    i32 sideHeight(i32 node) const { return sideHeight_[static_cast<std::size_t>(node)]; }
    // Height of v were the tree rooted at v.
    i32 heightAsRoot(i32 v) const;

    void writeBack(Graph& graph) const;

private:
    void moveToFront(i32 v, i32 node);

    i32 root_ = 0;
    std::vector<i32> entries_;
    std::vector<i32> next_, prev_;
    std::vector<i32> head_; // by vertex, index v
    std::vector<i32> twin_; // the entry of the same edge in the other run
    std::vector<i32> sideHeight_;
};

} // namespace qm
