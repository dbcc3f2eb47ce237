#pragma once
#include "core/bit_rows.h"
#include "core/graph.h"
#include "counting/pattern_kinds.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <vector>

namespace qm {

// Where each kind of pattern subtree can go in the target: for every kind
// and every directed edge x -> y of the target, whether the subtree fits
// with its root on y and the rest in the part of the target that y leads
// to away from x (children on children, distinct vertices, as in an
// embedding). A dynamic programme over the target's directed edges, kind
// after kind, each vertex matching the kind's children to its neighbours
// once for all the edges into it; linear in the target times a factor of
// the kind's children.
//
// The target is read as it is rooted when the table is built (its "fixed"
// rooting, parent first in every run) and must keep its runs while the
// table is used. Kinds that would pass the memory budget are not stored:
// they count as fitting everywhere, so the table only ever errs towards
// "fits", and kinds built on them are worked out with that assumption.
class FitTable {
public:
    struct Limits {
        std::size_t bytes = std::size_t{24} << 20;
    };

    // Nothing when `stopRequested` said yes before the table was complete.
    static std::optional<FitTable> build(const PatternKinds& kinds, const Graph& target, const Limits& limits,
                                         const std::function<bool()>& stopRequested = {});

    // The kind fits on y, coming from its neighbour x.
    bool fits(i32 kind, i32 x, i32 y) const
    {
        const Stored* stored = storedOf(kind);
        if (stored == nullptr)
            return true;
        return isFixedParent(x, y) ? stored->across.test(at(x)) : stored->below.test(at(y));
    }
    // The root kind fits with its root on v and its children on all of v's
    // neighbours.
    bool fitsAsRoot(i32 v) const { return !rootKnown_ || rootFits_.test(at(v)); }

    // Visits, in run order, every neighbour y of x (but `except`) on which
    // `kind` fits coming from x. Costs the neighbours visited, not x's whole
    // run, when few of a long run fit.
    template <class Visit>
    void forEachFit(i32 kind, i32 x, i32 except, Visit&& visit) const;

    // Kinds whose places are known exactly.
    bool known(i32 kind) const { return storedOf(kind) != nullptr || isLeaf(kind); }
    std::size_t bytes() const;

private:
    struct Stored {
        BitRow below;     // by vertex: fits on v within v's fixed subtree
        BitRow across;    // by vertex: fits on v's fixed parent, away from v
        SkimBitRow onNeighbour; // by run entry: fits on that neighbour, coming from the run's vertex
    };

    static std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }
    bool isLeaf(i32 kind) const { return leaf_[static_cast<std::size_t>(kind)] != 0; }
    const Stored* storedOf(i32 kind) const
    {
        const i32 index = storedIndex_[static_cast<std::size_t>(kind)];
        return index < 0 ? nullptr : &stored_[static_cast<std::size_t>(index)];
    }
    bool isFixedParent(i32 x, i32 y) const { return x != root_ && (*entries_)[(*starts_)[at(x)]] == y; }

    const std::vector<i32>* starts_ = nullptr;  // the target's foStart
    const std::vector<i32>* entries_ = nullptr; // the target's foEntries
    i32 root_ = 0;
    std::vector<std::uint8_t> leaf_;  // by kind
    std::vector<i32> storedIndex_;    // by kind: its place in stored_, or -1
    std::vector<Stored> stored_;
    BitRow rootFits_;
    bool rootKnown_ = false;
};

template <class Visit>
void FitTable::forEachFit(i32 kind, i32 x, i32 except, Visit&& visit) const
{
    const auto first = static_cast<std::size_t>((*starts_)[at(x)]);
    const auto end = static_cast<std::size_t>((*starts_)[at(x) + 1]);
    const Stored* stored = storedOf(kind);
    for (std::size_t slot = first; slot < end; ++slot) {
        if (stored != nullptr && (slot = stored->onNeighbour.next(slot, end)) == end)
            break;
        const i32 y = (*entries_)[slot];
        if (y != except)
            visit(y);
    }
}

} // namespace qm
