#include "rooting_history.h"

#include <algorithm>
#include <cstdint>

namespace qm {

namespace {

std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }

} // namespace

RootingHistory::RootingHistory(const Graph& graph, std::span<const i32> roots)
    : graph_(graph), fixedRoot_(graph.root), size_(static_cast<i32>(roots.size()))
{
    const i32 n = graph.listsRead();
    rankBegin_.assign(static_cast<std::size_t>(n), 0);
    rankEnd_.assign(static_cast<std::size_t>(n), 0);
    upHeight_.assign(static_cast<std::size_t>(n), 0);
    tree_.assign(2 * static_cast<std::size_t>(size_), 0);
    if (fixedRoot_ < 1 || fixedRoot_ > n)
        return;

    // rankEnd_ first counts the roots of each subtree.
    for (i32 r : roots)
        rankEnd_[at(r)] = 1;
    std::vector<i32> preorder;
    preorder.reserve(static_cast<std::size_t>(n));
    std::vector<i32> stack{fixedRoot_};
    i32 rank = 0;
    while (!stack.empty()) {
        const i32 v = stack.back();
        stack.pop_back();
        preorder.push_back(v);
        rankBegin_[at(v)] = rank;
        rank += rankEnd_[at(v)];
        for (i32 c : graph.children(v))
            stack.push_back(c);
    }
    // Children follow their parent in preorder: backwards, every subtree is
    // complete before its root is reached.
    for (auto it = preorder.rbegin(); it != preorder.rend(); ++it)
        if (*it != fixedRoot_)
            rankEnd_[at(fixedParent(*it))] += rankEnd_[at(*it)];
    for (i32 v = 1; v <= n; ++v)
        rankEnd_[at(v)] += rankBegin_[at(v)];

    // The part across a vertex's parent: the parent itself, above it the part
    // across the grandparent, and beside it the parent's other children.
    for (i32 p : preorder) {
        i32 best = 0, second = 0;
        for (i32 c : graph.children(p)) {
            const i32 h = graph.vertex(c).height;
            if (h > best) {
                second = best;
                best = h;
            } else if (h > second) {
                second = h;
            }
        }
        const i32 above = upHeight_[at(p)];
        for (i32 c : graph.children(p)) {
            const i32 beside = graph.vertex(c).height == best ? second : best;
            upHeight_[at(c)] = 1 + std::max(above, beside);
        }
    }
}

i32 RootingHistory::fixedParent(i32 v) const { return v == fixedRoot_ ? 0 : graph_.run(v).front(); }

void RootingHistory::recordRooting(i32 r)
{
    ++rootings_;
    std::size_t node = static_cast<std::size_t>(size_ + rankBegin_[at(r)]);
    tree_[node] = rootings_;
    for (node /= 2; node >= 1; node /= 2)
        tree_[node] = std::max(tree_[2 * node], tree_[2 * node + 1]);
}

i32 RootingHistory::latestIn(i32 first, i32 last) const
{
    i32 latest = 0;
    for (auto l = static_cast<std::size_t>(first + size_), r = static_cast<std::size_t>(last + size_); l < r;
         l /= 2, r /= 2) {
        if (l & 1)
            latest = std::max(latest, tree_[l++]);
        if (r & 1)
            latest = std::max(latest, tree_[--r]);
    }
    return latest;
}

i32 RootingHistory::latestBehind(i32 v, i32 u) const
{
    if (u == fixedParent(v))
        return std::max(latestIn(0, rankBegin_[at(v)]), latestIn(rankEnd_[at(v)], size_));
    return latestIn(rankBegin_[at(u)], rankEnd_[at(u)]);
}

void RootingHistory::orderStamped(bool moved, std::vector<i32>& out) const
{
    // The latest rootings first; neighbours never towards a root keep their
    // order from the start behind them.
    if (moved)
        std::stable_sort(stamped_.begin(), stamped_.end(),
                         [](const auto& a, const auto& b) { return a.first > b.first; });
    out.clear();
    for (const auto& [latest, u] : stamped_)
        out.push_back(u);
}

i32 RootingHistory::sideHeight(i32 v, i32 u) const
{
    return u == fixedParent(v) ? upHeight_[at(v)] : graph_.vertex(u).height;
}

i32 RootingHistory::heightAsRoot(i32 v) const
{
    return std::max(graph_.vertex(v).height, 1 + upHeight_[at(v)]);
}

void RootingHistory::writeRuns(Graph& graph) const
{
    // A vertex's new run depends on its own old run only (its fixed parent
    // is the old run's first entry), so each run can be replaced in place.
    std::vector<i32> order;
    for (i32 v = 1; v <= graph.listsRead(); ++v) {
        children(v, 0, order);
        std::copy(order.begin(), order.end(), graph.run(v).begin());
    }
}

} // namespace qm
