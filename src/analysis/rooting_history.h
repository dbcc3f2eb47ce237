#pragma once
#include "core/graph.h"

#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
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
// and the latest root behind it from a table of rootings by place in that
// rooting's preorder.
//
// The tree is copied in that preorder ("nodes" 0 .. n-1, children in run
// order, so each subtree is one stretch of nodes): users' trees are
// numbered at random, and a search around one root then touches a few
// neighbouring records instead of a cache line per vertex. Callers that
// walk many vertices use nodes; vertex numbers are translated at the edges.
//
// The graph must be a rooted tree whose runs and heights stay as they are
// while the history is used; rootAfterRootings writes the runs the rootings
// leave, without a history.
//
// The copy of the tree is shared, and never changes once made; the rootings
// recorded are a view's own. Several threads may each read a view of their
// own (freshView) at once, each at its own point of the rootings.
class RootingHistory {
public:
    explicit RootingHistory(const Graph& graph);
    // The same, polling `stop` now and then while the copy is made: nothing
    // once a stop is requested (a million vertices take a tenth of a second).
    static std::optional<RootingHistory> make(const Graph& graph, const std::stop_token& stop);

    // A view of the same copy with no rooting recorded yet.
    RootingHistory freshView() const;

    // Records that the tree has been rooted at vertex r (rootings are
    // numbered in the order they are recorded; no vertex twice).
    void recordRooting(i32 r);
    i32 rootings() const { return rootings_; }

    i32 nodeOf(i32 v) const { return node_[static_cast<std::size_t>(v - 1)]; }
    i32 vertexOf(i32 node) const { return record(node).vertex; }
    i32 nodeCount() const { return static_cast<i32>(copy_->records.size()); }

    // The children of node k under a root that lies behind its neighbour
    // `parent` (-1: k is the root), in the order its run gives them now,
    // into `out`; only those for which keep(child) holds (the others cost no
    // look-up of their order).
    template <class Keep>
    void childNodes(i32 k, i32 parent, std::vector<i32>& out, Keep&& keep) const;
    void childNodes(i32 k, i32 parent, std::vector<i32>& out) const
    {
        childNodes(k, parent, out, [](i32) { return true; });
    }
    // childNodes, keeping only the children whose side height is at least
    // minHeight. A node with many children reads only those tall enough,
    // not the rest.
    void tallChildNodes(i32 k, i32 parent, i32 minHeight, std::vector<i32>& out) const;
    // Puts `nodes`, some of node k's neighbours in their order at the start,
    // in the order k's run gives them now.
    void orderChildren(i32 k, std::vector<i32>& nodes) const
    {
        if (nodes.size() >= 2)
            orderByLatest(k, nodes);
    }
    // Height of the part hanging at neighbour u of node k when k is its
    // parent.
    i32 sideHeightOf(i32 k, i32 u) const { return u == record(k).parent ? record(k).upHeight : record(u).height; }
    // Asks the processor to fetch what rooting at v will read first.
    void prefetch(i32 v) const;
    // Asks for what a walk from v reads next, its neighbours: once what
    // prefetch(v) asked for has come (a few roots later).
    void prefetchNeighbours(i32 v) const;
    // Asks for what a walk reads of node k: its record (its vertex number
    // with it) and its latest rooting. Inline, and always: a compiler may
    // take a call that only asks for memory for one that does nothing.
    [[gnu::always_inline]] void prefetchNode(i32 k) const
    {
#if defined(__GNUC__)
        __builtin_prefetch(records_ + k);
        if (!latest_.empty())
            __builtin_prefetch(latest_.data() + k);
#else
        (void)k;
#endif
    }

    // The same in vertex numbers.
    void children(i32 v, i32 parent, std::vector<i32>& out) const;
    i32 sideHeight(i32 v, i32 u) const { return sideHeightOf(nodeOf(v), nodeOf(u)); }
    // The height v would have as the root: its eccentricity plus one.
    i32 heightAsRoot(i32 v) const;

    // Node k's neighbours in their order at the start: its fixed parent,
    // then its fixed children.
    template <class Visit>
    void forEachNeighbour(i32 k, Visit&& visit) const;

private:
    // What a walk reads of one node, kept together: a walk that reaches a
    // node names its vertex, and a table of its own would cost it another
    // wait for memory.
    struct Record {
        i32 parent = -1;  // fixed parent's node, -1 for the root
        i32 end = 0;      // one past the last node of the fixed subtree
        i32 height = 0;   // height of the fixed subtree
        i32 upHeight = 0; // height of the part across the fixed parent, 0 for the root
        i32 vertex = 0;
    };
    // The tree in preorder, shared by the views.
    struct Copy {
        std::vector<i32> node; // by vertex (index v - 1)
        std::vector<Record> records;
        // The fixed children of every node that has many, tallest first,
        // made when first asked for: hubNodes in increasing order, the
        // children of hub h at tallChildren[hubStart[h] .. hubStart[h + 1]).
        mutable std::once_flag hubsIndexed;
        mutable std::vector<i32> hubNodes, hubStart, tallChildren;
        void indexHubs() const;
    };

    RootingHistory() = default;
    explicit RootingHistory(std::shared_ptr<const Copy> copy);
    // Copies the tree; nothing when a stop came first.
    static std::shared_ptr<const Copy> copyOf(const Graph& graph, const std::stop_token& stop);
    // The most recent rooting among nodes first .. last-1 (0: none).
    i32 latestIn(i32 first, i32 last) const;
    // The most recent rooting behind neighbour u of node k.
    i32 latestBehind(i32 k, i32 u) const;
    // Orders `out` (at least two nodes) by their latest rooting behind them.
    void orderByLatest(i32 k, std::vector<i32>& out) const;

    const Record& record(i32 k) const { return records_[static_cast<std::size_t>(k)]; }

    std::shared_ptr<const Copy> copy_;
    // The copy's tables, read often.
    const i32* node_ = nullptr;
    const Record* records_ = nullptr;
    // Rooting number (1, 2, ...) by node, in blocks: a query scans the nodes
    // at its two ends and takes the blocks between from a maximum tree over
    // the blocks (small enough to stay in cache).
    static constexpr i32 blockSize = 32;
    std::vector<i32> latest_;
    std::vector<i32> blockTree_; // leaves at blockTree_[blocks_ + block]
    i32 blocks_ = 0;
    i32 rootings_ = 0;
    // The nodes of the latest rootings, the latest at recent_[rootings_ %
    // recentCount]: a big part of the tree almost always holds one of them,
    // which then answers without a look-up in the table.
    static constexpr i32 recentCount = 16;
    i32 recent_[recentCount] = {};
    static constexpr std::size_t hubChildren = 16;
    // Scratch for ordering: the children with their latest rooting.
    mutable std::vector<std::pair<i32, i32>> stamped_;
    mutable std::vector<i32> nodes_;
};

// True when some vertex has at least `degree` neighbours: the rootings a
// run records, when there are any, are of such vertices.
bool anyVertexOfDegree(const Graph& graph, i32 degree);


template <class Visit>
void RootingHistory::forEachNeighbour(i32 k, Visit&& visit) const
{
    if (record(k).parent >= 0)
        visit(record(k).parent);
    for (i32 c = k + 1; c < record(k).end; c = record(c).end)
        visit(c);
}

template <class Keep>
void RootingHistory::childNodes(i32 k, i32 parent, std::vector<i32>& out, Keep&& keep) const
{
    out.clear();
    forEachNeighbour(k, [&](i32 u) {
        if (u != parent && keep(u))
            out.push_back(u);
    });
    if (out.size() >= 2)
        orderByLatest(k, out);
}

} // namespace qm
