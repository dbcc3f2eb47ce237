#include "pattern_kinds.h"

#include <algorithm>
#include <bit>

namespace qm {

namespace {

std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }

std::uint64_t mixed(std::uint64_t h, std::uint64_t value)
{
    h ^= value + 0x9e3779b97f4a7c15ULL + (h << 6) + (h >> 2);
    return h * 0xff51afd7ed558ccdULL;
}

std::uint64_t hashOf(std::span<const i32> childKinds, std::span<const i32> counts)
{
    std::uint64_t h = childKinds.size();
    for (std::size_t k = 0; k < childKinds.size(); ++k)
        h = mixed(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(childKinds[k])) << 32
                         | static_cast<std::uint32_t>(counts[k]));
    return h;
}

} // namespace

void KindTable::clear(std::size_t kinds)
{
    kinds_.clear();
    childKinds_.clear();
    counts_.clear();
    hash_.clear();
    // The slots grow as kinds come: a big pattern has few kinds for its size.
    slots_.assign(std::max(slots_.size(), std::bit_ceil(std::min<std::size_t>(2 * kinds + 2, 1024))), -1);
    leafKind_ = -1;
}

i32 KindTable::kindOf(std::vector<i32>& children, i32 vertex)
{
    // Half a tree's vertices are leaves, and most others have few children.
    if (children.empty() && leafKind_ >= 0)
        return leafKind_;
    if (children.size() <= 16) {
        for (std::size_t k = 1; k < children.size(); ++k)
            for (std::size_t j = k; j > 0 && children[j - 1] > children[j]; --j)
                std::swap(children[j - 1], children[j]);
    } else {
        std::sort(children.begin(), children.end());
    }
    // The candidate's child kinds and counts go after the known kinds' own,
    // and stay there only when it is new.
    const auto first = static_cast<std::uint32_t>(childKinds_.size());
    i32 height = 1;
    for (std::size_t k = 0; k < children.size();) {
        std::size_t end = k;
        while (end < children.size() && children[end] == children[k])
            ++end;
        childKinds_.push_back(children[k]);
        counts_.push_back(static_cast<i32>(end - k));
        height = std::max(height, kinds_[static_cast<std::size_t>(children[k])].height + 1);
        k = end;
    }
    const std::span<const i32> childKinds(childKinds_.data() + first, childKinds_.size() - first);
    const std::span<const i32> counts(counts_.data() + first, counts_.size() - first);
    const std::uint64_t hash = hashOf(childKinds, counts);
    if (2 * (kinds_.size() + 1) > slots_.size()) {
        // More kinds than cleared for: twice the slots, every kind again.
        slots_.assign(2 * slots_.size(), -1);
        for (std::size_t known = 0; known < kinds_.size(); ++known) {
            std::size_t slot = hash_[known] & (slots_.size() - 1);
            while (slots_[slot] >= 0)
                slot = (slot + 1) & (slots_.size() - 1);
            slots_[slot] = static_cast<i32>(known);
        }
    }
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const i32 known = slots_[slot];
        if (known < 0) {
            const auto kind = static_cast<i32>(kinds_.size());
            slots_[slot] = kind;
            kinds_.push_back({first, static_cast<std::uint32_t>(childKinds.size()), static_cast<i32>(children.size()),
                              height, vertex});
            hash_.push_back(hash);
            if (children.empty())
                leafKind_ = kind;
            return kind;
        }
        const Kind& kind = kinds_[static_cast<std::size_t>(known)];
        if (hash_[static_cast<std::size_t>(known)] == hash && std::ranges::equal(childKindsOf(kind), childKinds)
            && std::ranges::equal(countsOf(kind), counts)) {
            childKinds_.resize(first);
            counts_.resize(first);
            return known;
        }
    }
}

KindFinder::KindFinder(const Graph& pattern) : pattern_(pattern)
{
    const auto n = static_cast<std::size_t>(std::max(pattern.listsRead(), 0));
    order_.reserve(n);
    parent_.reserve(n);
    childStart_.reserve(n + 1);
    kindAt_.reserve(n);
}

void KindFinder::find(i32 root)
{
    const auto n = static_cast<std::size_t>(std::max(pattern_.listsRead(), 0));
    order_.clear();
    childStart_.clear();
    kindAt_.clear();
    table_.clear(n);
    if (root < 1 || static_cast<std::size_t>(root) > n)
        return;

    // Breadth first from the root: each vertex after its parent, the
    // children of a position consecutive.
    parent_.assign(n, -1);
    parent_[at(root)] = 0;
    order_.push_back(root);
    for (std::size_t head = 0; head < order_.size(); ++head) {
        childStart_.push_back(static_cast<i32>(order_.size()));
        for (i32 w : pattern_.run(order_[head]))
            if (parent_[at(w)] < 0) {
                parent_[at(w)] = order_[head];
                order_.push_back(w);
            }
    }
    childStart_.push_back(static_cast<i32>(order_.size()));

    kindAt_.resize(order_.size());
    for (std::size_t h = order_.size(); h-- > 0;) {
        children_.assign(kindAt_.begin() + childStart_[h], kindAt_.begin() + childStart_[h + 1]);
        kindAt_[h] = table_.kindOf(children_, order_[h]);
    }
}

PatternKinds KindFinder::patternKinds() const
{
    PatternKinds result;
    result.kindOf.assign(static_cast<std::size_t>(std::max(pattern_.listsRead(), 0)), -1);
    if (order_.empty())
        return result;
    result.kinds.reserve(table_.kinds().size());
    for (const KindTable::Kind& kind : table_.kinds()) {
        const auto childKinds = table_.childKindsOf(kind);
        const auto counts = table_.countsOf(kind);
        result.kinds.push_back({{childKinds.begin(), childKinds.end()},
                                {counts.begin(), counts.end()},
                                kind.childCount,
                                kind.height,
                                kind.vertex});
    }
    for (std::size_t h = 0; h < order_.size(); ++h)
        result.kindOf[at(order_[h])] = kindAt_[h];
    result.rootKind = kindAt_.front();
    return result;
}

PatternKinds patternKinds(const Graph& pattern, i32 root)
{
    KindFinder finder(pattern);
    finder.find(root);
    return finder.patternKinds();
}

EveryRooting::EveryRooting(const Graph& tree) : tree_(tree)
{
    const auto n = static_cast<std::size_t>(std::max(tree.listsRead(), 0));
    parent_.assign(n, -1);
    down_.assign(n, -1);
    up_.assign(n, -1);
    whole_.assign(n, -1);
    toward_.assign(n, 0);
    // Directed edges, the whole rootings and a leaf.
    table_.clear(3 * n + 1);
    if (n == 0)
        return;

    std::vector<i32> order{1}, children;
    order.reserve(n);
    parent_[0] = 0;
    for (std::size_t head = 0; head < order.size(); ++head)
        for (i32 w : tree.run(order[head]))
            if (parent_[at(w)] < 0) {
                parent_[at(w)] = order[head];
                order.push_back(w);
            }
    // Below each vertex, from the leaves up.
    for (auto v = order.rbegin(); v != order.rend(); ++v) {
        children.clear();
        for (i32 w : tree.run(*v))
            if (w != parent_[at(*v)])
                children.push_back(down_[at(w)]);
        down_[at(*v)] = table_.kindOf(children, *v);
    }
    // Above each vertex, from the start down: its parent's other children
    // and what is above the parent. The whole rooting at a vertex takes all
    // of its neighbours.
    for (const i32 v : order) {
        const i32 p = parent_[at(v)];
        const auto side = [&](i32 w) { return w == p ? up_[at(v)] : down_[at(w)]; };
        for (i32 w : tree.run(v)) {
            if (w == p)
                continue;
            children.clear();
            for (i32 other : tree.run(v))
                if (other != w)
                    children.push_back(side(other));
            up_[at(w)] = table_.kindOf(children, v);
        }
        children.clear();
        for (i32 w : tree.run(v))
            children.push_back(side(w));
        whole_[at(v)] = table_.kindOf(children, v);
    }
    seen_.assign(table_.kinds().size(), 0);
}

void EveryRooting::markPath(i32 root)
{
    std::fill(toward_.begin(), toward_.end(), 0);
    for (i32 v = root; parent_[at(v)] > 0; v = parent_[at(v)])
        toward_[at(parent_[at(v)])] = v;
}

} // namespace qm
