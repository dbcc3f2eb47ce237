#include "movable_runs.h"

#include <algorithm>

namespace qm {

namespace {

std::size_t at(i32 index) { return static_cast<std::size_t>(index); }

} // namespace

MovableRuns::MovableRuns(const Graph& graph)
    : root_(graph.root), entries_(graph.foEntries), next_(entries_.size(), none),
      prev_(entries_.size(), none), head_(at(graph.listsRead()) + 1, none), twin_(entries_.size(), none),
      sideHeight_(entries_.size(), 0)
{
    const i32 n = graph.listsRead();
    for (i32 v = 1; v <= n; ++v) {
        const i32 begin = graph.foStart[at(v - 1)];
        const i32 end = graph.foStart[at(v)];
        if (begin == end)
            continue;
        head_[at(v)] = begin;
        for (i32 node = begin; node < end; ++node) {
            prev_[at(node)] = node == begin ? none : node - 1;
            next_[at(node)] = node + 1 == end ? none : node + 1;
        }
    }
    if (root_ < 1 || root_ > n)
        return;

    // Breadth-first order from the root; each child's run starts with the
    // entry naming its parent, which pairs the two entries of every edge.
    std::vector<i32> order;
    order.reserve(at(n));
    order.push_back(root_);
    for (std::size_t k = 0; k < order.size(); ++k) {
        const i32 v = order[k];
        const i32 begin = graph.foStart[at(v - 1)] + (v == root_ ? 0 : 1);
        for (i32 node = begin; node < graph.foStart[at(v)]; ++node) {
            const i32 child = entries_[at(node)];
            const i32 back = graph.foStart[at(child - 1)];
            twin_[at(node)] = back;
            twin_[at(back)] = node;
            sideHeight_[at(node)] = graph.vertex(child).height;
            order.push_back(child);
        }
    }
    // The entry naming the parent: the parent's side, whose height is one more
    // than the higher of the parent's own parent side and its other children.
    for (i32 v : order) {
        const i32 begin = graph.foStart[at(v - 1)];
        const i32 end = graph.foStart[at(v)];
        const i32 up = v == root_ ? 0 : sideHeight_[at(begin)];
        i32 best = 0, second = 0, bestNode = none;
        for (i32 node = begin + (v == root_ ? 0 : 1); node < end; ++node) {
            const i32 h = sideHeight_[at(node)];
            if (h > best) {
                second = best;
                best = h;
                bestNode = node;
            } else if (h > second) {
                second = h;
            }
        }
        for (i32 node = begin + (v == root_ ? 0 : 1); node < end; ++node)
            sideHeight_[at(twin_[at(node)])] = 1 + std::max(up, node == bestNode ? second : best);
    }
}

i32 MovableRuns::heightAsRoot(i32 v) const
{
    i32 height = 0;
    for (i32 node = firstNode(v); node != none; node = nextNode(node))
        height = std::max(height, sideHeight(node));
    return height + 1;
}

void MovableRuns::moveToFront(i32 v, i32 node)
{
    const i32 first = head_[at(v)];
    if (first == node)
        return;
    const i32 before = prev_[at(node)];
    const i32 after = next_[at(node)];
    next_[at(before)] = after;
    if (after != none)
        prev_[at(after)] = before;
    prev_[at(node)] = none;
    next_[at(node)] = first;
    prev_[at(first)] = node;
    head_[at(v)] = node;
}

void MovableRuns::reroot(i32 r)
{
    // Walk up from r to the old root; every vertex passed gets the vertex it
    // was reached from as its new parent.
    i32 below = r;
    i32 up = below == root_ ? none : head_[at(below)];
    while (below != root_) {
        const i32 v = entries_[at(up)];
        const i32 nextUp = v == root_ ? none : head_[at(v)];
        moveToFront(v, twin_[at(up)]);
        below = v;
        up = nextUp;
    }
    root_ = r;
}

void MovableRuns::writeBack(Graph& graph) const
{
    const i32 n = graph.listsRead();
    for (i32 v = 1; v <= n; ++v) {
        auto out = graph.foEntries.begin() + graph.foStart[at(v - 1)];
        for (i32 node = firstNode(v); node != none; node = nextNode(node))
            *out++ = vertexAt(node);
    }
}

} // namespace qm
