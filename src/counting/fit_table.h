#pragma once
#include "core/bit_rows.h"
#include "core/graph.h"
#include "counting/fit_row.h"
#include "counting/pattern_kinds.h"

#include <algorithm>
#include <cstddef>
#include <functional>
#include <limits>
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
// Every kind is worked out exactly while the rows of its children are at
// hand. What is kept for the search is bounded by a budget that follows the
// target's size: a kind that fits at few edges keeps a sparse row, costing
// what it fits; where the rows still pass the budget, those that rule out
// the fewest edges for their bytes give way, and a kind whose row gave way
// is answered from its children's rows (a matching at the one vertex
// asked about) as long as they are all kept. Only a kind whose children
// gave way too counts as fitting everywhere, so the table errs, if at all,
// towards "fits", and the kinds built on such a kind are worked out with
// that assumption.
//
// The target is read as it is rooted when the table is built (its "fixed"
// rooting, parent first in every run) and must keep its runs while the
// table is used. Const and free of shared scratch once built: any number of
// threads may ask it at once.
class FitTable {
public:
    struct Limits {
        // The budget for the rows; by default bytesPerVertex for each
        // target vertex, never less than minimumBytes. Tests shrink it to see
        // the search work with the kinds it had to leave out; 0 leaves every
        // kind out.
        static constexpr std::size_t automatic = std::numeric_limits<std::size_t>::max();
        static constexpr std::size_t bytesPerVertex = 64;
        static constexpr std::size_t minimumBytes = std::size_t{24} << 20;
        std::size_t bytes = automatic;
        // The work of the build, in neighbours looked at: by default as many
        // as passesOfWork passes over the whole target. The kinds past it are
        // answered from their children's rows, or assumed to fit.
        static constexpr std::size_t passesOfWork = 256;
        std::size_t work = automatic;

        std::size_t budgetFor(std::size_t vertices) const
        {
            return bytes != automatic ? bytes : std::max(minimumBytes, bytesPerVertex * vertices);
        }
        std::size_t workFor(std::size_t pass) const { return work != automatic ? work : passesOfWork * pass; }
    };

    // Nothing when `stopRequested` said yes before the table was complete.
    static std::optional<FitTable> build(const PatternKinds& kinds, const Graph& target, const Limits& limits,
                                         const std::function<bool()>& stopRequested = {});

    // The kind fits on y, coming from its neighbour x.
    bool fits(i32 kind, i32 x, i32 y) const
    {
        const Entry& entry = entries_[static_cast<std::size_t>(kind)];
        if (entry.row >= 0) {
            const FitRow& row = rows_[static_cast<std::size_t>(entry.row)];
            return isFixedParent(x, y) ? row.onSlot(base(x)) : row.below(at(y));
        }
        return entry.answer != Answer::FromChildren || fitsByChildren(kind, x, y);
    }
    // The root kind fits with its root on v and its children on all of v's
    // neighbours.
    bool fitsAsRoot(i32 v) const
    {
        if (rootKnown_)
            return rootFits_.test(at(v));
        return rootKind_ < 0 || entries_[static_cast<std::size_t>(rootKind_)].answer != Answer::FromChildren
               || fitsByChildren(rootKind_, 0, v);
    }

    // Visits, in run order, every neighbour y of x (but `except`) on which
    // `kind` fits coming from x. Costs the neighbours visited, not x's whole
    // run, when few of a long run fit and the kind keeps a row.
    template <class Visit>
    void forEachFit(i32 kind, i32 x, i32 except, Visit&& visit) const;

    // Kinds whose places are known exactly (the root's kind: through
    // fitsAsRoot). Any other kind's answers may say "fits" where it does not.
    bool known(i32 kind) const { return entries_[static_cast<std::size_t>(kind)].exact; }
    // Kinds that keep a row of their own.
    bool kept(i32 kind) const { return entries_[static_cast<std::size_t>(kind)].row >= 0; }
    std::size_t bytes() const;

private:
    enum class Answer : std::uint8_t {
        Everywhere,   // left out, with its children: assumed to fit
        Leaf,         // fits everywhere
        Row,          // its own row
        FromChildren, // a matching over its children's rows
    };
    struct Entry {
        Answer answer = Answer::Everywhere;
        // Its answers are the definition's, not only never "no" where the
        // definition says yes: none of its kinds below was assumed to fit.
        bool exact = false;
        i32 row = -1; // its place in rows_, or -1
    };
    struct Layout;
    class Builder;

    static std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }
    i32 first(i32 v) const { return (*starts_)[at(v)]; }
    // Where the rows hold the slots of v's run: the run's own slots, or the
    // breadth-first layout's the rows were worked out in.
    std::size_t base(i32 v) const
    {
        return static_cast<std::size_t>(slotBaseOf_.empty() ? first(v) : slotBaseOf_[at(v)]);
    }
    bool isFixedParent(i32 x, i32 y) const { return x != root_ && (*runs_)[static_cast<std::size_t>(first(x))] == y; }
    // A kind whose row gave way, on y coming from x: its children matched to
    // y's other neighbours through their rows (to all of them when x is 0).
    bool fitsByChildren(i32 kind, i32 x, i32 y) const;

    const std::vector<i32>* starts_ = nullptr;   // the target's foStart
    const std::vector<i32>* runs_ = nullptr; // the target's foEntries
    std::vector<SubtreeKind> kinds_;
    i32 root_ = 0;
    i32 rootKind_ = -1;
    std::vector<Entry> entries_; // by kind
    std::vector<FitRow> rows_;
    std::vector<i32> slotBaseOf_; // by vertex, when the rows keep the layout's slots
    BitRow rootFits_;
    bool rootKnown_ = false;
};

template <class Visit>
void FitTable::forEachFit(i32 kind, i32 x, i32 except, Visit&& visit) const
{
    const auto begin = static_cast<std::size_t>(first(x));
    const auto end = static_cast<std::size_t>((*starts_)[at(x) + 1]);
    const Entry& entry = entries_[static_cast<std::size_t>(kind)];
    const std::vector<i32>& runs = *runs_;
    if (entry.row >= 0) {
        const FitRow& row = rows_[static_cast<std::size_t>(entry.row)];
        const std::size_t from = base(x), to = from + (end - begin);
        for (std::size_t slot = row.nextSlot(from, to); slot < to; slot = row.nextSlot(slot + 1, to))
            if (const i32 y = runs[begin + slot - from]; y != except)
                visit(y);
        return;
    }
    const bool byChildren = entry.answer == Answer::FromChildren;
    for (std::size_t slot = begin; slot < end; ++slot) {
        const i32 y = runs[slot];
        if (y != except && (!byChildren || fitsByChildren(kind, x, y)))
            visit(y);
    }
}

} // namespace qm
