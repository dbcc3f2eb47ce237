#include "fit_table.h"

#include "analysis/fetch_ahead.h"

#include <algorithm>
#include <bit>
#include <numeric>
#include <span>

namespace qm {

namespace {

// Kinds with more kinds of children than a mask holds are left unstored.
constexpr std::size_t maskWidth = 64;

// Matches one kind's children to the neighbours of one target vertex, the
// neighbours that each child kind fits on given as a mask per neighbour,
// and tells which neighbours could be left out of a full matching.
class NeighbourMatching {
public:
    // Returns whether every child gets a neighbour of its own.
    bool match(const SubtreeKind& kind, const std::vector<std::uint64_t>& masks, std::size_t degree)
    {
        const std::size_t kinds = kind.childKinds.size();
        matched_.assign(degree, -1);
        need_.assign(kind.counts.begin(), kind.counts.end());
        // Bits of the kinds still short of neighbours. A full set of 64 is written out because
        // shifting a 64-bit number by 64 is undefined.
        std::uint64_t needMask = kinds == maskWidth ? ~std::uint64_t{0} : (std::uint64_t{1} << kinds) - 1;
        i32 missing = kind.childCount;
        // A cheap greedy pass gives each neighbour to the lowest kind that still needs one; only
        // the children it leaves over pay for a path search.
        for (std::size_t q = 0; q < degree && missing > 0; ++q)
            if (const std::uint64_t m = masks[q] & needMask; m != 0) {
                const auto j = static_cast<std::size_t>(std::countr_zero(m));
                matched_[q] = static_cast<i32>(j);
                --missing;
                if (--need_[j] == 0)
                    needMask &= ~(std::uint64_t{1} << j);
            }
        for (std::size_t j = 0; j < kinds && missing > 0; ++j)
            while (need_[j] > 0) {
                // When no path exists, no rearrangement can place this child, so the whole match
                // fails.
                if (!augment(static_cast<i32>(j), masks, degree, kinds))
                    return false;
                --need_[j];
                --missing;
            }
        // The kinds whose children could move to a free neighbour, directly
        // or by pushing others along: their neighbours can be given up.
        flexible_ = 0;
        for (std::size_t q = 0; q < degree; ++q)
            if (matched_[q] < 0)
                flexible_ |= masks[q];
        // A neighbour whose kind can move away is open to every kind in its mask, so those kinds
        // become flexible too. Bits are only ever added, so the loop ends. With no free neighbour
        // the set stays empty and none can be spared.
        for (std::uint64_t before = 0; before != flexible_;) {
            before = flexible_;
            for (std::size_t q = 0; q < degree; ++q)
                if (matched_[q] >= 0 && (flexible_ >> matched_[q] & 1) != 0)
                    flexible_ |= masks[q];
        }
        return true;
    }

    // After a full match: the children still all find neighbours without q.
    bool canSpare(std::size_t q) const { return matched_[q] < 0 || (flexible_ >> matched_[q] & 1) != 0; }

private:
    // One more child of kind j, moving others along a path of neighbours
    // found breadth first over the kinds.
    bool augment(i32 j, const std::vector<std::uint64_t>& masks, std::size_t degree, std::size_t kinds)
    {
        // In from_, -2 marks a kind not reached and -1 the start; otherwise it is the kind that
        // would take over neighbour through_ from this one.
        from_.assign(kinds, -2);
        through_.assign(kinds, 0);
        queue_.assign(1, j);
        from_[static_cast<std::size_t>(j)] = -1;
        for (std::size_t head = 0; head < queue_.size(); ++head) {
            const i32 a = queue_[head];
            for (std::size_t q = 0; q < degree; ++q) {
                if ((masks[q] >> a & 1) == 0 || matched_[q] == a)
                    continue;
                if (matched_[q] < 0) {
                    // Walks back from the free neighbour, handing each kind the neighbour that the
                    // next one gives up. With masks 11 and 01 and one child of each kind, the
                    // greedy pass puts kind 0 on neighbour 0; the search for kind 1 then moves
                    // kind 0 to neighbour 1 and takes neighbour 0.
                    for (i32 k = a, slot = static_cast<i32>(q);;) {
                        const i32 previous = through_[static_cast<std::size_t>(k)];
                        matched_[static_cast<std::size_t>(slot)] = k;
                        if (k == j)
                            break;
                        slot = previous;
                        k = from_[static_cast<std::size_t>(k)];
                    }
                    return true;
                }
                const auto b = static_cast<std::size_t>(matched_[q]);
                if (from_[b] == -2) {
                    from_[b] = a;
                    through_[b] = static_cast<i32>(q);
                    queue_.push_back(static_cast<i32>(b));
                }
            }
        }
        return false;
    }

    std::vector<i32> matched_; // by neighbour: the kind (index) of its child, or -1
    std::vector<i32> need_;
    std::vector<i32> from_, through_, queue_;
    // One bit per child kind, meaningful only after match has returned true.
    std::uint64_t flexible_ = 0;
};

} // namespace

// The target numbered breadth first from its root along the fixed rooting:
// position i's children are the positions childStart[i] .. childStart[i+1]
// - 1, in run order, and its run's slots (parent first, then children)
// start at slotBase(i), so that a pass over the positions reads and writes
// the rows in order, where the vertices' own numbers would scatter it.
struct FitTable::Layout {
    std::vector<i32> vertex;     // by position
    std::vector<i32> childStart; // by position, and one past the last
    std::vector<i32> parent;     // by position: the parent's position, -1 for the root

    explicit Layout(const Graph& target)
    {
        const auto n = static_cast<std::size_t>(target.listsRead());
        vertex.reserve(n);
        childStart.reserve(n + 1);
        parent.reserve(n);
        if (target.root < 1 || static_cast<std::size_t>(target.root) > n)
            return;
        vertex.push_back(target.root);
        parent.push_back(-1);
        for (std::size_t head = 0; head < vertex.size(); ++head) {
            if (head + indexAhead < vertex.size())
                fetchRunIndex(target, vertex[head + indexAhead]);
            if (head + runAhead < vertex.size())
                fetchRun(target, vertex[head + runAhead]);
            childStart.push_back(static_cast<i32>(vertex.size()));
            const auto run = target.run(vertex[head]);
            for (std::size_t q = head == 0 ? 0 : 1; q < run.size() && vertex.size() < n; ++q) {
                vertex.push_back(run[q]);
                parent.push_back(static_cast<i32>(head));
            }
        }
        childStart.push_back(static_cast<i32>(vertex.size()));
    }

    std::size_t size() const { return vertex.size(); }
    std::size_t slotBase(std::size_t i) const { return i == 0 ? 0 : static_cast<std::size_t>(childStart[i]) + i - 2; }
    std::size_t degree(std::size_t i) const
    {
        return static_cast<std::size_t>(childStart[i + 1] - childStart[i]) + (i > 0 ? 1 : 0);
    }
    // The slot of position i > 0 in its parent's run.
    std::size_t slotInParent(std::size_t i) const
    {
        const auto p = static_cast<std::size_t>(parent[i]);
        return slotBase(p) + (i - static_cast<std::size_t>(childStart[p])) + (p > 0 ? 1 : 0);
    }
    // The position of the q-th neighbour of position i, q > 0 or i the root.
    std::size_t child(std::size_t i, std::size_t q) const
    {
        return static_cast<std::size_t>(childStart[i]) + q - (i > 0 ? 1 : 0);
    }
};

// Works the kinds out one after the other, children first, over the
// breadth-first layout, and decides for each what the search keeps of it.
class FitTable::Builder {
public:
    Builder(FitTable& table, const PatternKinds& kinds, const Graph& target, const Limits& limits,
            const std::function<bool()>& stopRequested)
        : table_(table), kinds_(kinds.kinds), target_(target), layout_(target), n_(layout_.size()),
          slotCount_(target.foEntries.size()), budget_(limits.budgetFor(n_)),
          work_(limits.workFor(n_ + slotCount_)), stopRequested_(stopRequested), lastUser_(kinds_.size(), -1),
          parents_(kinds_.size()), worth_(kinds_.size(), 0)
    {
        // Lowest first: every kind after its children, and the kinds the
        // others are built on before the work runs out.
        order_.resize(kinds_.size());
        std::iota(order_.begin(), order_.end(), 0);
        std::stable_sort(order_.begin(), order_.end(),
                         [&](std::size_t a, std::size_t b) { return kinds_[a].height < kinds_[b].height; });
        for (std::size_t at = 0; at < order_.size(); ++at)
            for (i32 child : kinds_[order_[at]].childKinds) {
                lastUser_[static_cast<std::size_t>(child)] = static_cast<i32>(at);
                parents_[static_cast<std::size_t>(child)].push_back(static_cast<i32>(order_[at]));
            }
    }

    // False once stopped.
    bool run(i32 rootKind)
    {
        table_.rootFits_.assign(static_cast<std::size_t>(target_.listsRead()));
        used_ = table_.rootFits_.bytes();
        for (at_ = 0; at_ < order_.size(); ++at_) {
            const std::size_t k = order_[at_];
            const SubtreeKind& kind = kinds_[k];
            Entry& entry = table_.entries_[k];
            const bool isRoot = static_cast<i32>(k) == rootKind;
            if (kind.childCount == 0) {
                entry = {Answer::Leaf, true, -1};
                continue;
            }
            if (kind.childKinds.size() > maskWidth)
                continue;
            // Past the work, a kind is answered from its children's rows or
            // assumed to fit.
            if (spent_ > work_) {
                if (answerableFromChildren(k))
                    entry = {Answer::FromChildren, childrenExact(k), -1};
                continue;
            }
            if (!pass(k, isRoot))
                return false;
            // Worked out with a child that has no row, it may say "fits"
            // where the kind does not.
            entry.exact = childrenExact(k);
            for (i32 child : kind.childKinds)
                entry.exact = entry.exact && table_.entries_[static_cast<std::size_t>(child)].answer != Answer::FromChildren;
            if (isRoot) {
                entry.answer = Answer::Row;
                table_.rootKnown_ = true;
            } else {
                settle(k);
            }
        }
        if (stopRequested_ && stopRequested_())
            return false;
        placeRows();
        return true;
    }

private:
    // Where kind k fits: its root's places in rootFits_, any other kind's in
    // slots_ and below_. False once stopped.
    bool pass(std::size_t k, bool isRoot)
    {
        const SubtreeKind& kind = kinds_[k];
        if (!isRoot) {
            slots_.assign(slotCount_);
            below_.assign(static_cast<std::size_t>(target_.listsRead()));
        }
        // A kind needs a child of each of its child kinds: where one fits
        // nowhere, so does the kind, and where one fits at few edges, only the
        // positions holding those can take it.
        const FitRow* sparsest = nullptr;
        childRows_.clear();
        for (i32 child : kind.childKinds) {
            // A kind without a row counts as fitting while the kinds built on
            // it are worked out.
            const FitRow* row = rowOf(child);
            childRows_.push_back(row);
            if (row != nullptr && (sparsest == nullptr || row->slotsFitting() < sparsest->slotsFitting()))
                sparsest = row;
        }
        if (sparsest != nullptr && sparsest->slotsFitting() == 0)
            return true;
        if (sparsest != nullptr && sparsest->slotsFitting() < n_ / 8) {
            std::size_t i = 0;
            for (std::size_t slot = sparsest->nextSlot(0, slotCount_); slot < slotCount_;) {
                while (layout_.slotBase(i + 1) <= slot)
                    ++i;
                if (!place(kind, i, isRoot))
                    return false;
                slot = sparsest->nextSlot(layout_.slotBase(i + 1), slotCount_);
            }
            return true;
        }
        for (std::size_t i = 0; i < n_; ++i)
            if (!place(kind, i, isRoot))
                return false;
        return true;
    }

    // The kind with its root on position i: the neighbours it can come from.
    // False once stopped.
    bool place(const SubtreeKind& kind, std::size_t i, bool isRoot)
    {
        const std::size_t degree = layout_.degree(i);
        spent_ += degree + 1;
        if (degree < static_cast<std::size_t>(kind.childCount) + (isRoot ? 0 : 1))
            return true;
        // Asked now and then, and at every big vertex.
        if (stopRequested_ && ((++polled_ & 255) == 0 || degree >= 1024) && stopRequested_())
            return false;
        const std::size_t first = layout_.slotBase(i);
        if (kind.childKinds.size() == 1) {
            // Children of one kind: they fit where enough neighbours take it,
            // and can spare a neighbour when enough others do.
            const FitRow* const row = childRows_[0];
            const auto count = static_cast<std::size_t>(kind.counts[0]);
            std::size_t taking = degree;
            if (row != nullptr) {
                taking = 0;
                for (std::size_t q = 0; q < degree; ++q)
                    taking += row->onSlot(first + q) ? 1 : 0;
            }
            if (taking < count)
                return true;
            if (isRoot) {
                table_.rootFits_.set(at(layout_.vertex[i]));
                return true;
            }
            const bool spareAny = taking > count;
            for (std::size_t q = 0; q < degree; ++q)
                if (spareAny || (row != nullptr && !row->onSlot(first + q)))
                    comesFrom(i, q);
            return true;
        }
        masks_.assign(degree, 0);
        for (std::size_t j = 0; j < childRows_.size(); ++j)
            for (std::size_t q = 0; q < degree; ++q)
                if (childRows_[j] == nullptr || childRows_[j]->onSlot(first + q))
                    masks_[q] |= std::uint64_t{1} << j;
        if (!matching_.match(kind, masks_, degree))
            return true;
        if (isRoot) {
            table_.rootFits_.set(at(layout_.vertex[i]));
            return true;
        }
        for (std::size_t q = 0; q < degree; ++q)
            if (matching_.canSpare(q))
                comesFrom(i, q);
        return true;
    }

    // The kind fits on position i coming from its q-th neighbour: the slot
    // of i in that neighbour's run, the parent's slot for i or a child's
    // first.
    void comesFrom(std::size_t i, std::size_t q)
    {
        if (q == 0 && i > 0) {
            below_.set(at(layout_.vertex[i]));
            slots_.set(layout_.slotInParent(i));
        } else {
            slots_.set(layout_.slotBase(layout_.child(i, q)));
        }
    }

    const FitRow* rowOf(i32 kind) const
    {
        const i32 row = table_.entries_[static_cast<std::size_t>(kind)].row;
        return row < 0 ? nullptr : &table_.rows_[static_cast<std::size_t>(row)];
    }

    // The rows are in the layout's slots. Kept so, the table keeps where
    // each vertex's run starts there; a few rows are cheaper to move back to
    // the runs' own slots.
    void placeRows()
    {
        std::size_t kept = 0;
        for (const FitRow& row : table_.rows_)
            kept += row.slotsFitting() > 0 ? 1 : 0;
        if (kept > rowsMovedBack) {
            table_.slotBaseOf_.assign(n_, 0);
            for (std::size_t i = 0; i < n_; ++i)
                table_.slotBaseOf_[at(layout_.vertex[i])] = static_cast<i32>(layout_.slotBase(i));
            return;
        }
        BitRow slots;
        for (FitRow& row : table_.rows_) {
            if (row.slotsFitting() == 0)
                continue;
            slots.assign(slotCount_);
            std::size_t i = 0;
            row.forEachSlot([&](std::size_t slot) {
                while (layout_.slotBase(i + 1) <= slot)
                    ++i;
                slots.set(static_cast<std::size_t>(target_.foStart[at(layout_.vertex[i])]) + slot - layout_.slotBase(i));
            });
            row = FitRow(slots, row.belowRow(static_cast<std::size_t>(target_.listsRead())));
        }
    }

    // Keeps kind k's row when the budget allows, making room among the rows
    // that rule out fewer edges for their bytes; else the kind is answered
    // from its children's rows, or not at all.
    void settle(std::size_t k)
    {
        FitRow row(slots_, below_);
        const std::size_t bytes = row.bytes();
        const double worth = worthOf(row);
        Entry& entry = table_.entries_[k];
        if (used_ + bytes <= budget_ || makeRoom(used_ + bytes - budget_, worth, k)) {
            entry.answer = Answer::Row;
            entry.row = static_cast<i32>(table_.rows_.size());
            table_.rows_.push_back(std::move(row));
            used_ += bytes;
            worth_[k] = worth;
            return;
        }
        if (answerableFromChildren(k))
            entry.answer = Answer::FromChildren;
        else
            entry = {};
    }

    bool childrenExact(std::size_t k) const
    {
        return std::all_of(kinds_[k].childKinds.begin(), kinds_[k].childKinds.end(),
                           [&](i32 child) { return table_.entries_[static_cast<std::size_t>(child)].exact; });
    }

    double worthOf(const FitRow& row) const
    {
        return static_cast<double>(slotCount_ - row.slotsFitting()) / static_cast<double>(std::max<std::size_t>(row.bytes(), 1));
    }

    // Every child a leaf or a kind with a row; never with no budget at all.
    bool answerableFromChildren(std::size_t k) const
    {
        if (budget_ == 0)
            return false;
        for (i32 child : kinds_[k].childKinds)
            if (const Answer a = table_.entries_[static_cast<std::size_t>(child)].answer; a != Answer::Leaf && a != Answer::Row)
                return false;
        return true;
    }

    // Frees `needed` bytes by turning rows into answers from children: rows
    // worth less than `worth`, of kinds no kind still to come is built on,
    // whose children all keep rows and whose parents all keep theirs or
    // need none. Nothing is freed unless enough can be.
    bool makeRoom(std::size_t needed, double worth, std::size_t k)
    {
        std::vector<std::size_t> candidates;
        for (std::size_t i = 0; i < kinds_.size(); ++i)
            if (table_.entries_[i].row >= 0 && i != k && lastUser_[i] <= static_cast<i32>(at_) && worth_[i] < worth)
                candidates.push_back(i);
        std::sort(candidates.begin(), candidates.end(), [&](std::size_t a, std::size_t b) { return worth_[a] < worth_[b]; });
        std::vector<std::size_t> chosen;
        std::size_t freed = 0;
        const auto answer = [&](std::size_t i) {
            return std::find(chosen.begin(), chosen.end(), i) != chosen.end() ? Answer::FromChildren
                                                                              : table_.entries_[i].answer;
        };
        for (std::size_t i : candidates) {
            if (freed >= needed)
                break;
            bool free = true;
            for (i32 child : kinds_[i].childKinds)
                free = free && (answer(static_cast<std::size_t>(child)) == Answer::Leaf
                                || answer(static_cast<std::size_t>(child)) == Answer::Row);
            for (i32 parent : parents_[i])
                free = free && answer(static_cast<std::size_t>(parent)) != Answer::FromChildren;
            if (free) {
                chosen.push_back(i);
                freed += table_.rows_[static_cast<std::size_t>(table_.entries_[i].row)].bytes();
            }
        }
        if (freed < needed)
            return false;
        for (std::size_t i : chosen) {
            Entry& entry = table_.entries_[i];
            used_ -= table_.rows_[static_cast<std::size_t>(entry.row)].bytes();
            table_.rows_[static_cast<std::size_t>(entry.row)] = FitRow();
            entry.answer = Answer::FromChildren;
            entry.row = -1;
        }
        return true;
    }

    static std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }

    FitTable& table_;
    const std::vector<SubtreeKind>& kinds_;
    const Graph& target_;
    const Layout layout_;
    const std::size_t n_, slotCount_, budget_, work_;
    const std::function<bool()>& stopRequested_;
    std::size_t used_ = 0, polled_ = 0, spent_ = 0;
    std::vector<std::size_t> order_;        // the kinds in the order they are worked out
    std::size_t at_ = 0;                    // the place in order_ of the kind being worked out
    std::vector<i32> lastUser_;             // by kind: the place in order_ of the last kind built on it, or -1
    std::vector<std::vector<i32>> parents_; // by kind: the kinds built on it
    std::vector<double> worth_;             // by kind with a row: edges it rules out per byte
    BitRow slots_, below_;                  // the kind being worked out, by slot and by vertex
    std::vector<const FitRow*> childRows_;  // of the kind being worked out, by child kind; none: fits
    // At most this many rows are moved back to the runs' slots.
    static constexpr std::size_t rowsMovedBack = 4;
    std::vector<std::uint64_t> masks_;
    NeighbourMatching matching_;
};

std::optional<FitTable> FitTable::build(const PatternKinds& kinds, const Graph& target, const Limits& limits,
                                        const std::function<bool()>& stopRequested)
{
    FitTable table;
    table.starts_ = &target.foStart;
    table.runs_ = &target.foEntries;
    table.root_ = target.root;
    table.rootKind_ = kinds.rootKind;
    table.kinds_ = kinds.kinds;
    table.entries_.assign(kinds.kinds.size(), Entry{});
    Builder builder(table, kinds, target, limits, stopRequested);
    if (!builder.run(kinds.rootKind))
        return std::nullopt;
    return table;
}

bool FitTable::fitsByChildren(i32 kind, i32 x, i32 y) const
{
    const SubtreeKind& shape = kinds_[static_cast<std::size_t>(kind)];
    const auto begin = static_cast<std::size_t>(first(y));
    const auto end = static_cast<std::size_t>((*starts_)[at(y) + 1]);
    const std::size_t from = base(y), to = from + (end - begin);
    const std::vector<i32>& runs = *runs_;
    const auto childRow = [&](i32 child) {
        const i32 row = entries_[static_cast<std::size_t>(child)].row;
        return row < 0 ? nullptr : &rows_[static_cast<std::size_t>(row)];
    };
    if (shape.childKinds.size() == 1) {
        const FitRow* row = childRow(shape.childKinds[0]);
        const auto count = static_cast<std::size_t>(shape.counts[0]);
        if (row == nullptr) // leaves
            return end - begin >= count + (x == 0 ? 0 : 1);
        std::size_t taking = 0;
        for (std::size_t slot = row->nextSlot(from, to); slot < to; slot = row->nextSlot(slot + 1, to))
            if (runs[begin + slot - from] != x && ++taking >= count)
                return true;
        return false;
    }
    // The matching's scratch, one per thread.
    thread_local std::vector<std::uint64_t> masks;
    thread_local NeighbourMatching matching;
    masks.clear();
    for (std::size_t q = 0; q < end - begin; ++q) {
        if (runs[begin + q] == x)
            continue;
        std::uint64_t mask = 0;
        for (std::size_t j = 0; j < shape.childKinds.size(); ++j) {
            const FitRow* row = childRow(shape.childKinds[j]);
            if (row == nullptr || row->onSlot(from + q))
                mask |= std::uint64_t{1} << j;
        }
        masks.push_back(mask);
    }
    return matching.match(shape, masks, masks.size());
}

std::size_t FitTable::bytes() const
{
    std::size_t total = rootFits_.bytes();
    for (const FitRow& row : rows_)
        total += row.bytes();
    return total;
}

} // namespace qm
