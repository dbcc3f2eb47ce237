#include "rooting_history.h"

#include "fetch_ahead.h"


#include <algorithm>

namespace qm {

namespace {

std::size_t at(i32 index) { return static_cast<std::size_t>(index); }

} // namespace

RootingHistory::RootingHistory(const Graph& graph) : RootingHistory(copyOf(graph, {})) {}

RootingHistory::RootingHistory(std::shared_ptr<const Copy> copy) : copy_(std::move(copy))
{
    node_ = copy_->node.data();
    records_ = copy_->records.data();
    blocks_ = (nodeCount() + blockSize - 1) / blockSize;
}

std::optional<RootingHistory> RootingHistory::make(const Graph& graph, const std::stop_token& stop)
{
    std::shared_ptr<const Copy> copy = copyOf(graph, stop);
    if (!copy)
        return std::nullopt;
    return RootingHistory(std::move(copy));
}

RootingHistory RootingHistory::freshView() const { return RootingHistory(copy_); }

namespace {

// The vertices breadth first from the graph's root, each vertex's children
// in run order; nothing once a stop comes.
std::optional<std::vector<i32>> breadthFirst(const Graph& graph, const std::stop_token& stop)
{
    constexpr std::size_t askEvery = std::size_t{1} << 14;
    std::vector<i32> order;
    order.reserve(at(graph.listsRead()));
    order.push_back(graph.root);
    for (std::size_t head = 0; head < order.size(); ++head) {
        if (head % askEvery == 0 && stop.stop_requested())
            return std::nullopt;
        if (head + indexAhead < order.size())
            fetchRunIndex(graph, order[head + indexAhead]);
        if (head + runAhead < order.size())
            fetchRun(graph, order[head + runAhead]);
        for (i32 c : graph.children(order[head]))
            order.push_back(c);
    }
    return order;
}

} // namespace

std::shared_ptr<const RootingHistory::Copy> RootingHistory::copyOf(const Graph& graph, const std::stop_token& stop)
{
    auto made = std::make_shared<Copy>();
    Copy& copy = *made;
    const i32 n = graph.listsRead();
    copy.node.assign(at(n), -1);
    if (graph.root < 1 || graph.root > n)
        return made;
    // Breadth first, then by passes over that order (each reading a few
    // steps ahead what a random numbering scatters over the graph): the
    // subtrees' sizes, kept in `node` by vertex, children after parents;
    // then every vertex's place in preorder, which its parent gives it.
    const std::optional<std::vector<i32>> order = breadthFirst(graph, stop);
    if (!order || stop.stop_requested())
        return nullptr;
    const auto parentOf = [&](i32 v) { return graph.run(v).front(); };
    std::vector<i32>& size = copy.node;
    std::fill(size.begin(), size.end(), 1);
    for (std::size_t i = order->size(); i-- > 1;) {
        if (i >= indexAhead)
            fetchRunIndex(graph, (*order)[i - indexAhead]);
        if (i >= runAhead)
            fetchRun(graph, (*order)[i - runAhead]);
        const i32 v = (*order)[i];
        size[at(parentOf(v) - 1)] += size[at(v - 1)];
    }
    if (stop.stop_requested())
        return nullptr;

    std::vector<Record>& records = copy.records;
    records.resize(at(n));
    const auto place = [&](i32 v, i32 k, i32 parent, i32 subtree) {
        records[at(k)] = {parent, k + subtree, graph.vertex(v).height, 0, v};
        size[at(v - 1)] = k; // from now on its node
    };
    place(graph.root, 0, -1, size[at(graph.root - 1)]);
    for (std::size_t i = 0; i < order->size(); ++i) {
        if (i + indexAhead < order->size())
            fetchRunIndex(graph, (*order)[i + indexAhead]);
        if (i + runAhead < order->size())
            fetchRun(graph, (*order)[i + runAhead]);
        const i32 v = (*order)[i];
        const i32 k = size[at(v - 1)];
        i32 next = k + 1;
        for (i32 c : graph.children(v)) {
            const i32 subtree = size[at(c - 1)];
            place(c, next, k, subtree);
            next += subtree;
        }
    }
    if (stop.stop_requested())
        return nullptr;

    // The part across a node's parent: the parent itself, above it the part
    // across the grandparent, and beside it the parent's other children.
    const auto record = [&](i32 k) -> const Record& { return records[at(k)]; };
    for (i32 p = 0; p < n; ++p) {
        i32 best = 0, second = 0;
        for (i32 c = p + 1; c < record(p).end; c = record(c).end) {
            const i32 h = record(c).height;
            if (h > best) {
                second = best;
                best = h;
            } else if (h > second) {
                second = h;
            }
        }
        const i32 above = record(p).upHeight;
        for (i32 c = p + 1; c < record(p).end; c = record(c).end)
            records[at(c)].upHeight = 1 + std::max(above, record(c).height == best ? second : best);
    }
    return made;
}

void RootingHistory::prefetch(i32 v) const { prefetchNode(nodeOf(v)); }

void RootingHistory::prefetchNeighbours(i32 v) const
{
    const i32 k = nodeOf(v);
    const Record& own = record(k);
    if (own.parent >= 0)
        prefetchNode(own.parent);
    // The first two fixed children: the first follows k, the second its
    // subtree.
    if (k + 1 < own.end) {
        prefetchNode(k + 1);
        if (const i32 second = record(k + 1).end; second < own.end)
            prefetchNode(second);
    }
}


void RootingHistory::recordRooting(i32 r)
{
    // A view that records nothing (the one a copy is made with, when every
    // worker reads a view of its own) takes no memory for the table.
    if (latest_.empty()) {
        latest_.assign(at(nodeCount()), 0);
        blockTree_.assign(2 * at(blocks_), 0);
    }
    ++rootings_;
    const i32 k = nodeOf(r);
    latest_[at(k)] = rootings_;
    recent_[rootings_ % recentCount] = k;
    // Rooting numbers only grow: the new one is the largest on its path.
    for (auto node = at(blocks_ + k / blockSize); node >= 1; node /= 2)
        blockTree_[node] = rootings_;
}

i32 RootingHistory::latestIn(i32 first, i32 last) const
{
    if (first >= last || rootings_ == 0)
        return 0;
    const auto scan = [&](i32 from, i32 to) {
        i32 latest = 0;
        for (i32 k = from; k < to; ++k)
            latest = std::max(latest, latest_[at(k)]);
        return latest;
    };
    const i32 firstBlock = first / blockSize;
    const i32 lastBlock = (last - 1) / blockSize;
    if (firstBlock == lastBlock)
        return scan(first, last);
    // Whole blocks between the two ends, from the tree over blocks.
    i32 latest = std::max(scan(first, (firstBlock + 1) * blockSize), scan(lastBlock * blockSize, last));
    for (auto l = at(blocks_ + firstBlock + 1), r = at(blocks_ + lastBlock); l < r; l /= 2, r /= 2) {
        if (l & 1)
            latest = std::max(latest, blockTree_[l++]);
        if (r & 1)
            latest = std::max(latest, blockTree_[--r]);
    }
    return latest;
}

i32 RootingHistory::latestBehind(i32 k, i32 u) const
{
    // Behind the fixed parent lies all but k's subtree; behind a child, the
    // child's subtree.
    const bool up = u == record(k).parent;
    const i32 first = up ? k : u;
    const i32 last = record(first).end;
    const i32 n = nodeCount();
    // A small subtree is read whole and a middling one rarely holds a recent
    // root: the table answers at once.
    if (!up && (last - first <= 2 * blockSize || last - first < n / 8))
        return latestIn(first, last);
    for (i32 back = 0; back < recentCount && back < rootings_; ++back) {
        const i32 node = recent_[(rootings_ - back) % recentCount];
        if ((node >= first && node < last) != up)
            return rootings_ - back;
    }
    if (up)
        return std::max(latestIn(0, first), latestIn(last, n));
    return latestIn(first, last);
}

void RootingHistory::orderByLatest(i32 k, std::vector<i32>& out) const
{
    stamped_.clear();
    bool moved = false;
    for (i32 u : out) {
        const i32 latest = latestBehind(k, u);
        moved = moved || latest != 0;
        stamped_.emplace_back(latest, u);
    }
    if (!moved)
        return;
    // The latest rootings first; neighbours never towards a root keep their
    // order from the start behind them. Most vertices have a few children:
    // an insertion sort, which is stable, needs no buffer.
    const auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (stamped_.size() <= 16) {
        for (std::size_t i = 1; i < stamped_.size(); ++i)
            for (std::size_t j = i; j > 0 && later(stamped_[j], stamped_[j - 1]); --j)
                std::swap(stamped_[j], stamped_[j - 1]);
    } else {
        std::stable_sort(stamped_.begin(), stamped_.end(), later);
    }
    out.clear();
    for (const auto& [latest, u] : stamped_)
        out.push_back(u);
}

void RootingHistory::Copy::indexHubs() const
{
    std::vector<i32> children;
    const auto end = [&](i32 k) { return records[at(k)].end; };
    for (i32 k = 0; k < static_cast<i32>(records.size()); ++k) {
        children.clear();
        for (i32 c = k + 1; c < end(k); c = end(c))
            children.push_back(c);
        if (children.size() < hubChildren)
            continue;
        std::stable_sort(children.begin(), children.end(),
                         [&](i32 a, i32 b) { return records[at(a)].height > records[at(b)].height; });
        hubNodes.push_back(k);
        hubStart.push_back(static_cast<i32>(tallChildren.size()));
        tallChildren.insert(tallChildren.end(), children.begin(), children.end());
    }
    hubStart.push_back(static_cast<i32>(tallChildren.size()));
}

void RootingHistory::tallChildNodes(i32 k, i32 parent, i32 minHeight, std::vector<i32>& out) const
{
    std::call_once(copy_->hubsIndexed, [this] { copy_->indexHubs(); });
    const std::vector<i32>& hubNodes = copy_->hubNodes;
    const std::vector<i32>& hubStart = copy_->hubStart;
    const std::vector<i32>& tallChildren = copy_->tallChildren;
    out.clear();
    const Record& own = record(k);
    if (own.parent >= 0 && own.parent != parent && own.upHeight >= minHeight)
        out.push_back(own.parent);
    const auto hub = std::lower_bound(hubNodes.begin(), hubNodes.end(), k);
    if (hub != hubNodes.end() && *hub == k) {
        const auto h = static_cast<std::size_t>(hub - hubNodes.begin());
        for (auto c = at(hubStart[h]); c < at(hubStart[h + 1]) && record(tallChildren[c]).height >= minHeight; ++c)
            if (tallChildren[c] != parent)
                out.push_back(tallChildren[c]);
        // Back in their order at the start: the parent, then the children in
        // preorder.
        std::sort(out.begin(), out.end());
    } else {
        for (i32 c = k + 1; c < own.end; c = record(c).end)
            if (c != parent && record(c).height >= minHeight)
                out.push_back(c);
    }
    if (out.size() >= 2)
        orderByLatest(k, out);
}

void RootingHistory::children(i32 v, i32 parent, std::vector<i32>& out) const
{
    childNodes(nodeOf(v), parent == 0 ? -1 : nodeOf(parent), nodes_);
    out.clear();
    for (i32 u : nodes_)
        out.push_back(vertexOf(u));
}

i32 RootingHistory::heightAsRoot(i32 v) const
{
    const Record& own = record(nodeOf(v));
    return std::max(own.height, 1 + own.upHeight);
}

bool anyVertexOfDegree(const Graph& graph, i32 degree)
{
    return std::any_of(graph.vertices.begin(), graph.vertices.end(),
                       [&](const Vertex& v) { return v.degree >= degree; });
}

} // namespace qm
