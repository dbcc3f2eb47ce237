/*
 * Works out where each kind of pattern subtree fits, kind after kind, over all vertices of the
 * target. For each vertex it builds one mask per neighbour of the child kinds that fit there,
 * matches the children once, and then asks which neighbours the matching can spare. Sparing a
 * neighbour means the kind fits when coming from it, so one matching answers for all edges into
 * the vertex. The answers are then copied to run entries, where later kinds read them as masks.
 * Children must therefore precede their parents in the kinds, since a kind not yet stored is taken
 * to fit everywhere.
 */
#include "fit_table.h"

#include <bit>
#include <numeric>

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

std::optional<FitTable> FitTable::build(const PatternKinds& kinds, const Graph& target, const Limits& limits,
                                        const std::function<bool()>& stopRequested)
{
    FitTable table;
    // The table keeps pointers into the target, not copies, so the target must outlive it.
    table.starts_ = &target.foStart;
    table.entries_ = &target.foEntries;
    table.root_ = target.root;
    const auto n = static_cast<std::size_t>(target.listsRead());
    const std::size_t kindCount = kinds.kinds.size();
    table.leaf_.assign(kindCount, 0);
    table.storedIndex_.assign(kindCount, -1);
    for (std::size_t k = 0; k < kindCount; ++k)
        table.leaf_[k] = kinds.kinds[k].childCount == 0 ? 1 : 0;

    const auto rowBytes = [](std::size_t bits) { return (bits + 63) / 64 * sizeof(std::uint64_t); };
    const std::size_t slotWords = (target.foEntries.size() + 63) / 64;
    // Two rows by vertex and one by run entry, plus a bit for each word of the latter. 100
    // vertices and 198 entries make 32 + 32 + 8 = 72 bytes.
    const std::size_t perKind = 2 * rowBytes(n) + rowBytes(target.foEntries.size()) + rowBytes(slotWords);
    // The root's row is charged up front, so the root kind is worked out even when the budget is
    // spent.
    std::size_t used = rowBytes(n);
    std::vector<std::uint64_t> masks;
    NeighbourMatching matching;
    std::size_t polled = 0;

    for (std::size_t k = 0; k < kindCount; ++k) {
        const SubtreeKind& kind = kinds.kinds[k];
        const bool isRoot = static_cast<i32>(k) == kinds.rootKind;
        // A leaf fits everywhere and needs no row. If the root kind is skipped here, rootKnown_
        // stays false and fitsAsRoot answers yes.
        if (kind.childCount == 0 || kind.childKinds.size() > maskWidth)
            continue;
        if (!isRoot && used + perKind > limits.bytes)
            continue;
        Stored stored;
        if (isRoot) {
            table.rootFits_.assign(n);
        } else {
            stored.below.assign(n);
            stored.across.assign(n);
            used += perKind;
        }
        const auto childCount = static_cast<std::size_t>(kind.childCount);
        for (i32 w = 1; w <= static_cast<i32>(n); ++w) {
            const auto run = target.run(w);
            // Away from the root kind, one neighbour is where the edge comes from and cannot hold
            // a child, so three children need degree four.
            if (run.size() < childCount + (isRoot ? 0 : 1))
                continue;
            // Asked now and then, and at every big vertex.
            if (stopRequested && ((++polled & 255) == 0 || run.size() >= 1024) && stopRequested())
                return std::nullopt;
            const auto first = static_cast<std::size_t>(target.foStart[at(w)]);
            masks.assign(run.size(), 0);
            for (std::size_t j = 0; j < kind.childKinds.size(); ++j) {
                // Null for a leaf or an unstored kind, which then sets its bit on every neighbour.
                const Stored* child = table.storedOf(kind.childKinds[j]);
                for (std::size_t q = 0; q < run.size(); ++q)
                    if (child == nullptr || child->onNeighbour.test(first + q))
                        masks[q] |= std::uint64_t{1} << j;
            }
            if (!matching.match(kind, masks, run.size()))
                continue;
            if (isRoot) {
                table.rootFits_.set(at(w));
                continue;
            }
            std::size_t q = 0;
            // The parent comes first in the run, and sparing it leaves only the fixed subtree. For
            // the target's root q++ is not evaluated, so the loop below starts at entry 0, which
            // is a child there.
            if (w != target.root && matching.canSpare(q++))
                stored.below.set(at(w));
            // Sparing child run[q] means the kind fits on w coming from that child, so the bit is
            // filed under the child.
            for (; q < run.size(); ++q)
                if (matching.canSpare(q))
                    stored.across.set(at(run[q]));
        }
        if (stopRequested && stopRequested())
            return std::nullopt;
        if (isRoot) {
            table.rootKnown_ = true;
            continue;
        }
        // This needs a second pass: an entry of v reads bits that were set while its neighbours
        // were being matched, which may come after v.
        stored.onNeighbour.assign(target.foEntries.size());
        for (i32 v = 1; v <= static_cast<i32>(n); ++v) {
            const auto first = static_cast<std::size_t>(target.foStart[at(v)]);
            const auto run = target.run(v);
            for (std::size_t q = 0; q < run.size(); ++q) {
                const bool fits = q == 0 && v != target.root ? stored.across.test(at(v)) : stored.below.test(at(run[q]));
                if (fits)
                    stored.onNeighbour.set(first + q);
            }
        }
        // Recorded only now that the rows are complete, and before the push, so that the size is
        // the new element's index.
        table.storedIndex_[k] = static_cast<i32>(table.stored_.size());
        table.stored_.push_back(std::move(stored));
    }
    return table;
}

std::size_t FitTable::bytes() const
{
    // Counts the bit rows alone, not the small vectors by kind.
    std::size_t total = rootFits_.bytes();
    for (const Stored& s : stored_)
        total += s.below.bytes() + s.across.bytes() + s.onNeighbour.bytes();
    return total;
}

} // namespace qm
