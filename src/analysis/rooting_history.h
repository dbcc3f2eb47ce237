#pragma once
#include "core/graph.h"

#include <span>
#include <utility>
#include <vector>

namespace qm {

// The runs of a tree as a sequence of rootings would leave them, without
// carrying the rootings out. Rooting at r moves, in every other vertex's
// run, the neighbour towards r to the front and keeps the rest in order; so
// after a sequence of rootings a vertex's run lists first the neighbours
// that were towards a root, the most recent first, then the others in the
// order they had at the start. Which part of the tree lies behind each
// neighbour is read off one fixed rooting (the graph's own, at the start),
// and the latest root behind it from a maximum tree over the roots to come.
//
// The graph must be a rooted tree whose runs, root and heights stay as they
// are while this is in use (writeRuns is the one exception, at the end).
class RootingHistory {
public:
    // `roots`: the vertices that will be rooted, in the order they will be;
    // no vertex twice.
    RootingHistory(const Graph& graph, std::span<const i32> roots);

    // Records that the tree has been rooted at the next vertex of `roots`.
    void recordRooting(i32 r);
    i32 rootings() const { return rootings_; }

    // The children of v under a root that lies behind `parent` (0: v is the
    // root itself), in the order its run gives them now, into `out`.
    void children(i32 v, i32 parent, std::vector<i32>& out) const
    {
        childrenWhere(v, parent, out, [](i32) { return true; });
    }
    // The same, keeping only the children for which keep(child) holds (the
    // others cost no look-up of their order).
    template <class Keep>
    void childrenWhere(i32 v, i32 parent, std::vector<i32>& out, Keep&& keep) const;
    // Height of the subtree hanging at neighbour u of v when v is its parent.
    i32 sideHeight(i32 v, i32 u) const;
    // The height v would have as the root: its eccentricity plus one.
    i32 heightAsRoot(i32 v) const;

    // Writes every run as the recorded rootings leave it. Levels and heights
    // are left alone: root the graph at the last root afterwards.
    void writeRuns(Graph& graph) const;

private:
    // The most recent rooting among roots ranked first .. last-1 (0: none).
    i32 latestIn(i32 first, i32 last) const;
    // The most recent rooting behind neighbour u of v.
    i32 latestBehind(i32 v, i32 u) const;
    i32 fixedParent(i32 v) const;
    // Orders stamped_ by latest rooting, then writes the vertices to `out`.
    void orderStamped(bool moved, std::vector<i32>& out) const;

    const Graph& graph_;
    i32 fixedRoot_ = 0;
    // By vertex (index v - 1): the roots of its fixed subtree are ranked
    // rankBegin .. rankEnd-1, ranks counting the roots in fixed preorder.
    std::vector<i32> rankBegin_, rankEnd_;
    // By vertex: height of the part across its fixed parent, 0 for the root.
    std::vector<i32> upHeight_;
    // Rooting number (1, 2, ...) of each root by rank, as a maximum tree:
    // leaves at tree_[size_ + rank].
    std::vector<i32> tree_;
    i32 size_ = 0;
    i32 rootings_ = 0;
    // Scratch for children(): the neighbours with their latest rooting.
    mutable std::vector<std::pair<i32, i32>> stamped_;
};

template <class Keep>
void RootingHistory::childrenWhere(i32 v, i32 parent, std::vector<i32>& out, Keep&& keep) const
{
    stamped_.clear();
    bool moved = false;
    for (i32 u : graph_.run(v)) {
        if (u == parent || !keep(u))
            continue;
        const i32 latest = latestBehind(v, u);
        moved = moved || latest != 0;
        stamped_.emplace_back(latest, u);
    }
    orderStamped(moved, out);
}

} // namespace qm
