#include "pruned_search.h"

#include <algorithm>

namespace qm {

PrunedSearch::PrunedSearch(const Graph& pattern, i32 patternRoot, i32 patternHeight, i32 targetSize,
                           const PatternKinds& kinds, const FitTable& fits, const RootingHistory& history)
    : patternRoot_(patternRoot), kinds_(kinds), fits_(fits), history_(history)
{
    const auto p = static_cast<std::size_t>(pattern.vertexCount);
    mapping_.assign(p, 0);
    targetUsed_.assign(static_cast<std::size_t>(targetSize));
    parents_.resize(p);
    i32 slots = 0;
    for (i32 v = 1; v <= pattern.vertexCount; ++v) {
        Parent& parent = parents_[at(v)];
        parent.kind = kinds.kindOf[at(v)];
        const SubtreeKind& kind = kinds.kinds[static_cast<std::size_t>(parent.kind)];
        parent.firstSlot = slots;
        parent.slotCount = static_cast<i32>(kind.childKinds.size());
        slots += parent.slotCount;
        slotKind_.insert(slotKind_.end(), kind.childKinds.begin(), kind.childKinds.end());
    }
    lists_.resize(static_cast<std::size_t>(slots));
    free_.assign(static_cast<std::size_t>(slots), 0);

    // The order of the backtracking's loops: leaves deepest level first,
    // each after its ancestors that no earlier leaf fixed.
    std::vector<std::uint8_t> listed(p, 0);
    listed[at(patternRoot)] = 1;
    std::vector<i32> path;
    // The leaves in levelLeaves order: kept from the pattern's first run
    // (its child orders may have moved since), or as the lists will build
    // it now.
    const bool kept = pattern.levelLeaves.size() == pattern.levels.size();
    for (i32 level = patternHeight - 1; level >= 1; --level)
        for (i32 leaf : kept ? pattern.levelLeaves[static_cast<std::size_t>(level)]
                             : pattern.levels[static_cast<std::size_t>(level)]) {
            if (pattern.vertex(leaf).degree != 1)
                continue;
            path.clear();
            for (i32 v = leaf; listed[at(v)] == 0; v = pattern.parent(v)) {
                listed[at(v)] = 1;
                path.push_back(v);
            }
            for (auto v = path.rbegin(); v != path.rend(); ++v) {
                const i32 parent = pattern.parent(*v);
                const Parent& above = parents_[at(parent)];
                const auto& childKinds = kinds.kinds[static_cast<std::size_t>(above.kind)].childKinds;
                const auto slot = std::lower_bound(childKinds.begin(), childKinds.end(), kinds.kindOf[at(*v)]);
                steps_.push_back({*v, parent, static_cast<i32>(slot - childKinds.begin())});
            }
        }
    cursor_.assign(steps_.size(), 0);
}

bool PrunedSearch::stopNow(FoundWriter& out) { return (++polls_ & 1023) == 0 && !out.poll(); }

void PrunedSearch::listCandidates(i32 v, i32 t, i32 from)
{
    const Parent& parent = parents_[at(v)];
    const auto& counts = kinds_.kinds[static_cast<std::size_t>(parent.kind)].counts;
    const i32 node = history_.nodeOf(t);
    for (i32 j = 0; j < parent.slotCount; ++j) {
        const auto slot = static_cast<std::size_t>(parent.firstSlot + j);
        nodes_.clear();
        fits_.forEachFit(slotKind_[slot], t, from, [&](i32 y) { nodes_.push_back(history_.nodeOf(y)); });
        history_.orderChildren(node, nodes_);
        std::vector<i32>& list = lists_[slot];
        list.clear();
        for (i32 k : nodes_)
            list.push_back(history_.vertexOf(k));
        free_[slot] = counts[static_cast<std::size_t>(j)];
    }
}

void PrunedSearch::fix(i32 v, i32 t, i32 from)
{
    mapping_[at(v)] = t;
    targetUsed_.set(at(t));
    Parent& own = parents_[at(v)];
    own.assigned.clear();
    if (own.slotCount > 0)
        listCandidates(v, t, from);
}

void PrunedSearch::unfix(const Step& step)
{
    targetUsed_.reset(at(mapping_[at(step.vertex)]));
    Parent& parent = parents_[at(step.parent)];
    ++free_[static_cast<std::size_t>(parent.firstSlot + step.kindSlot)];
    parent.assigned.pop_back();
}

bool PrunedSearch::othersStillFit(const Step& step, i32 w)
{
    const Parent& parent = parents_[at(step.parent)];
    const i32 x = mapping_[at(step.parent)];
    const auto slots = static_cast<std::size_t>(parent.slotCount);
    const auto first = static_cast<std::size_t>(parent.firstSlot);
    need_.assign(slots, 0);
    avail_.assign(slots, 0);
    i32 left = -1;
    for (std::size_t j = 0; j < slots; ++j) {
        need_[j] = free_[first + j] - (static_cast<i32>(j) == step.kindSlot ? 1 : 0);
        left += free_[first + j];
    }
    if (left == 0)
        return true;
    for (std::size_t j = 0; j < slots; ++j) {
        if (need_[j] == 0)
            continue;
        const i32 kind = slotKind_[first + j];
        i32 taken = fits_.fits(kind, x, w) ? 1 : 0;
        for (i32 y : parent.assigned)
            taken += fits_.fits(kind, x, y) ? 1 : 0;
        avail_[j] = static_cast<i32>(lists_[first + j].size()) - taken;
    }
    // A child with at least as many places as there are children to place
    // always finds one, whatever the others take: set such kinds aside until
    // none is left, then match the rest, which have few places each.
    for (bool changed = true; changed && left > 0;) {
        changed = false;
        for (std::size_t j = 0; j < slots; ++j)
            if (need_[j] > 0 && avail_[j] >= left) {
                left -= need_[j];
                need_[j] = 0;
                changed = true;
            }
    }
    if (left == 0)
        return true;

    rare_.clear();
    choices_.clear();
    choiceStart_.clear();
    for (std::size_t j = 0; j < slots; ++j) {
        if (need_[j] == 0)
            continue;
        rare_.push_back(static_cast<i32>(j));
        choiceStart_.push_back(static_cast<i32>(choices_.size()));
        for (i32 y : lists_[first + j])
            if (y != w && !targetUsed_.test(at(y)))
                choices_.push_back(y);
    }
    choiceStart_.push_back(static_cast<i32>(choices_.size()));
    return rareKindsFit();
}

bool PrunedSearch::rareKindsFit()
{
    // Augmenting paths over the few places: owner_ holds, per place (its
    // index in choices_ sorted), the rare kind that took it.
    seen_.assign(choices_.begin(), choices_.end());
    std::sort(seen_.begin(), seen_.end());
    seen_.erase(std::unique(seen_.begin(), seen_.end()), seen_.end());
    const auto placeOf = [&](i32 y) {
        return static_cast<std::size_t>(std::lower_bound(seen_.begin(), seen_.end(), y) - seen_.begin());
    };
    owner_.assign(seen_.size(), -1);
    std::vector<i32> from(rare_.size()), through(rare_.size()), queue;
    for (std::size_t start = 0; start < rare_.size(); ++start)
        for (i32 copy = 0; copy < need_[static_cast<std::size_t>(rare_[start])]; ++copy) {
            std::fill(from.begin(), from.end(), -2);
            from[start] = -1;
            queue.assign(1, static_cast<i32>(start));
            bool placed = false;
            for (std::size_t head = 0; head < queue.size() && !placed; ++head) {
                const auto a = static_cast<std::size_t>(queue[head]);
                for (i32 c = choiceStart_[a]; c < choiceStart_[a + 1] && !placed; ++c) {
                    const std::size_t place = placeOf(choices_[static_cast<std::size_t>(c)]);
                    const i32 owner = owner_[place];
                    if (owner == static_cast<i32>(a))
                        continue;
                    if (owner < 0) {
                        // Move every kind on the path one place on.
                        for (i32 k = static_cast<i32>(a), at = static_cast<i32>(place);;) {
                            const i32 previous = through[static_cast<std::size_t>(k)];
                            owner_[static_cast<std::size_t>(at)] = k;
                            if (k == static_cast<i32>(start))
                                break;
                            at = previous;
                            k = from[static_cast<std::size_t>(k)];
                        }
                        placed = true;
                    } else if (from[static_cast<std::size_t>(owner)] == -2) {
                        from[static_cast<std::size_t>(owner)] = static_cast<i32>(a);
                        through[static_cast<std::size_t>(owner)] = static_cast<i32>(place);
                        queue.push_back(owner);
                    }
                }
            }
            if (!placed)
                return false;
        }
    return true;
}

bool PrunedSearch::searchRoot(i32 r, FoundWriter& out)
{
    const i32 root = patternRoot_;
    fix(root, r, 0);
    bool going = true;
    std::size_t i = 0;
    if (steps_.empty()) {
        going = out.found(mapping_);
    } else {
        cursor_[0] = 0;
        for (;;) {
            const Step& step = steps_[i];
            const std::vector<i32>& list =
                lists_[static_cast<std::size_t>(parents_[at(step.parent)].firstSlot + step.kindSlot)];
            i32 taken = 0;
            while (cursor_[i] < list.size()) {
                const i32 w = list[cursor_[i]++];
                if (targetUsed_.test(at(w)))
                    continue;
                if (stopNow(out)) {
                    going = false;
                    break;
                }
                if (othersStillFit(step, w)) {
                    taken = w;
                    break;
                }
            }
            if (!going)
                break;
            if (taken != 0) {
                const i32 from = mapping_[at(step.parent)];
                parents_[at(step.parent)].assigned.push_back(taken);
                --free_[static_cast<std::size_t>(parents_[at(step.parent)].firstSlot + step.kindSlot)];
                fix(step.vertex, taken, from);
                if (i + 1 < steps_.size()) {
                    cursor_[++i] = 0;
                    continue;
                }
                going = out.found(mapping_);
                unfix(step);
                if (!going)
                    break;
                continue;
            }
            if (i == 0)
                break;
            unfix(steps_[--i]);
        }
        // A stopped search gives back what it holds.
        while (!going && i > 0)
            unfix(steps_[--i]);
    }
    targetUsed_.reset(at(r));
    return going;
}

} // namespace qm
