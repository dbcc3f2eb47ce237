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

} // namespace

KindFinder::KindFinder(const Graph& pattern) : pattern_(pattern)
{
    const auto n = static_cast<std::size_t>(std::max(pattern.listsRead(), 0));
    order_.reserve(n);
    parent_.reserve(n);
    childStart_.reserve(n + 1);
    kindAt_.reserve(n);
    kinds_.reserve(n);
    childKinds_.reserve(n);
    counts_.reserve(n);
    kindHash_.reserve(n);
    slots_.resize(std::bit_ceil(2 * n + 2));
}

std::uint64_t KindFinder::hashOf(std::span<const i32> childKinds, std::span<const i32> counts) const
{
    std::uint64_t h = childKinds.size();
    for (std::size_t k = 0; k < childKinds.size(); ++k)
        h = mixed(h, static_cast<std::uint64_t>(static_cast<std::uint32_t>(childKinds[k])) << 32
                         | static_cast<std::uint32_t>(counts[k]));
    return h;
}

i32 KindFinder::kindOfChildren(i32 vertex)
{
    // Half a tree's vertices are leaves, and most others have few children.
    if (scratch_.empty() && leafKind_ >= 0)
        return leafKind_;
    if (scratch_.size() <= 16) {
        for (std::size_t k = 1; k < scratch_.size(); ++k)
            for (std::size_t j = k; j > 0 && scratch_[j - 1] > scratch_[j]; --j)
                std::swap(scratch_[j - 1], scratch_[j]);
    } else {
        std::sort(scratch_.begin(), scratch_.end());
    }
    // The candidate's child kinds and counts go after the known kinds' own,
    // and stay there only when it is new.
    const auto first = static_cast<std::uint32_t>(childKinds_.size());
    i32 height = 1;
    for (std::size_t k = 0; k < scratch_.size();) {
        std::size_t end = k;
        while (end < scratch_.size() && scratch_[end] == scratch_[k])
            ++end;
        childKinds_.push_back(scratch_[k]);
        counts_.push_back(static_cast<i32>(end - k));
        height = std::max(height, kinds_[static_cast<std::size_t>(scratch_[k])].height + 1);
        k = end;
    }
    const std::span<const i32> childKinds(childKinds_.data() + first, childKinds_.size() - first);
    const std::span<const i32> counts(counts_.data() + first, counts_.size() - first);
    const std::uint64_t hash = hashOf(childKinds, counts);
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t slot = hash & mask;; slot = (slot + 1) & mask) {
        const i32 known = slots_[slot];
        if (known < 0) {
            slots_[slot] = static_cast<i32>(kinds_.size());
            kinds_.push_back({first, static_cast<std::uint32_t>(childKinds.size()), static_cast<i32>(scratch_.size()),
                              height, vertex});
            kindHash_.push_back(hash);
            if (scratch_.empty())
                leafKind_ = slots_[slot];
            return slots_[slot];
        }
        const Kind& kind = kinds_[static_cast<std::size_t>(known)];
        if (kindHash_[static_cast<std::size_t>(known)] == hash && std::ranges::equal(childKindsOf(kind), childKinds)
            && std::ranges::equal(countsOf(kind), counts)) {
            childKinds_.resize(first);
            counts_.resize(first);
            return known;
        }
    }
}

void KindFinder::find(i32 root)
{
    const auto n = static_cast<std::size_t>(std::max(pattern_.listsRead(), 0));
    order_.clear();
    childStart_.clear();
    kindAt_.clear();
    kinds_.clear();
    childKinds_.clear();
    counts_.clear();
    kindHash_.clear();
    leafKind_ = -1;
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

    std::fill(slots_.begin(), slots_.end(), -1);
    kindAt_.resize(order_.size());
    for (std::size_t h = order_.size(); h-- > 0;) {
        scratch_.clear();
        for (auto c = static_cast<std::size_t>(childStart_[h]); c < static_cast<std::size_t>(childStart_[h + 1]); ++c)
            scratch_.push_back(kindAt_[c]);
        kindAt_[h] = kindOfChildren(order_[h]);
    }
}

PatternKinds KindFinder::patternKinds() const
{
    PatternKinds result;
    result.kindOf.assign(static_cast<std::size_t>(std::max(pattern_.listsRead(), 0)), -1);
    if (order_.empty())
        return result;
    result.kinds.reserve(kinds_.size());
    for (const Kind& kind : kinds_) {
        const auto childKinds = childKindsOf(kind);
        const auto counts = countsOf(kind);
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

} // namespace qm
