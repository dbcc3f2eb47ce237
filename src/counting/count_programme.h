#pragma once
// The counting programme over a target's directed edges, in any of the
// number systems of count_arithmetic.h.
#include "counting/substitution_count.h"

#include <algorithm>
#include <memory>
#include <optional>
#include <span>
#include <vector>

namespace qm::counting {

// Matching one pattern vertex's children to the neighbours of one target
// vertex. Entry a of the table (digit j of a, in mixed radix, between 0 and
// the count of child kind j) counts the ways to give a_j of the neighbours
// added so far a child of kind j each, the others none: the product over the
// neighbours of (1 + sum of value_j x_j), each x_j cut at its count. The top
// entry gives every child a neighbour of its own.
template <class Arithmetic>
class ChildMatching {
public:
    using Value = typename Arithmetic::Value;
    using Stored = typename Arithmetic::Stored;
    using Values = std::span<const Stored* const>; // a neighbour's embeddings of each child kind

    // Every count binds the arithmetic it counts in before the first kind.
    void use(Arithmetic& arithmetic) { arithmetic_ = &arithmetic; }

    // For a pattern vertex with counts[j] children of its j-th child kind;
    // the memory of the kinds before is used again.
    void setKind(std::span<const i32> counts)
    {
        top_.assign(counts.begin(), counts.end());
        digits_.resize(counts.size());
        stride_.resize(counts.size());
        loaded_.resize(counts.size());
        std::size_t size = 1;
        for (std::size_t j = 0; j < top_.size(); ++j) {
            stride_[j] = size;
            size *= static_cast<std::size_t>(top_[j]) + 1;
        }
        table_.resize(size);
        if constexpr (Arithmetic::exactQuotients)
            quotient_.resize(size);
        quotientKnown_ = false;
    }

    void reset()
    {
        std::fill(table_.begin(), table_.end(), Value{});
        table_[0] = arithmetic_->one();
        quotientKnown_ = false;
    }

    void add(Values values)
    {
        if (!activate(values))
            return;
        quotientKnown_ = false;
        // Downwards, so that every lower entry still holds the product
        // without this neighbour when it is read.
        if (top_.size() == 1) {
            for (std::size_t a = table_.size() - 1; a > 0; --a)
                arithmetic_->addProduct(table_[a], loaded_[0], table_[a - 1]);
            return;
        }
        std::copy(top_.begin(), top_.end(), digits_.begin());
        for (std::size_t a = table_.size() - 1; a > 0; --a) {
            for (std::size_t j : active_)
                if (digits_[j] > 0)
                    arithmetic_->addProduct(table_[a], loaded_[j], table_[a - stride_[j]]);
            for (std::size_t j = 0; j < digits_.size(); ++j) {
                if (digits_[j] > 0) {
                    --digits_[j];
                    break;
                }
                digits_[j] = top_[j];
            }
        }
    }

    const Value& all() const { return table_.back(); }

    // Lets the tables go when they hold more than `bytes`.
    void trim(std::size_t bytes)
    {
        if ((table_.capacity() + quotient_.capacity()) * sizeof(Value) > bytes) {
            table_ = {};
            quotient_ = {};
        }
    }

    // The top entry for every neighbour added but one with these values:
    // the table divided by that neighbour's factor, whose constant term is 1.
    // Where quotients are not exact, the whole table's top entry, which is
    // never smaller.
    const Value& allBut(Values values)
    {
        if constexpr (!Arithmetic::exactQuotients) {
            return table_.back();
        } else {
            if (!activate(values))
                return table_.back();
            // The many leaves of a hub all have the same values.
            if (quotientKnown_ && std::equal(values.begin(), values.end(), quotientOf_.begin(),
                                             [](const Stored* v, const Stored& w) { return *v == w; }))
                return quotient_.back();
            quotientOf_.clear();
            for (const Stored* v : values)
                quotientOf_.push_back(*v);
            quotientKnown_ = true;
            quotient_[0] = table_[0];
            if (top_.size() == 1) {
                for (std::size_t a = 1; a < table_.size(); ++a) {
                    Value q = table_[a];
                    arithmetic_->subtractProduct(q, loaded_[0], quotient_[a - 1]);
                    quotient_[a] = q;
                }
                return quotient_.back();
            }
            std::fill(digits_.begin(), digits_.end(), 0);
            for (std::size_t a = 1; a < table_.size(); ++a) {
                for (std::size_t j = 0; j < digits_.size(); ++j) {
                    if (digits_[j] < top_[j]) {
                        ++digits_[j];
                        break;
                    }
                    digits_[j] = 0;
                }
                Value q = table_[a];
                for (std::size_t j : active_)
                    if (digits_[j] > 0)
                        arithmetic_->subtractProduct(q, loaded_[j], quotient_[a - stride_[j]]);
                quotient_[a] = q;
            }
            return quotient_.back();
        }
    }

private:
    // The child kinds this neighbour can take, and its values for them as
    // the arithmetic computes with them.
    bool activate(Values values)
    {
        active_.clear();
        for (std::size_t j = 0; j < values.size(); ++j)
            if (!Arithmetic::isZero(*values[j])) {
                active_.push_back(j);
                loaded_[j] = arithmetic_->loaded(*values[j]);
            }
        return !active_.empty();
    }

    Arithmetic* arithmetic_ = nullptr;
    std::vector<i32> top_;
    std::vector<i32> digits_;
    std::vector<std::size_t> stride_;
    std::vector<std::size_t> active_;
    std::vector<Value> loaded_;
    std::vector<Value> table_;
    std::vector<Value> quotient_;
    // The values of the neighbour that quotient_ leaves out, while the table
    // stays as it was.
    std::vector<Stored> quotientOf_;
    bool quotientKnown_ = false;
};

// The same matching when every child is of one kind, `count` of them: the
// table is the sums of the products of up to `count` of the neighbours'
// values, and leaving a neighbour out divides its factor (1 + v x) out
// again. No values to gather and no digits to step: chains and the spines
// of deep patterns are made of such kinds.
template <class Arithmetic>
class OneKindMatching {
public:
    using Value = typename Arithmetic::Value;

    void use(Arithmetic& arithmetic) { arithmetic_ = &arithmetic; }

    void setCount(i32 count)
    {
        sums_.resize(static_cast<std::size_t>(count) + 1);
        quotient_.resize(sums_.size());
    }
    void reset()
    {
        std::fill(sums_.begin(), sums_.end(), Value{});
        sums_[0] = arithmetic_->one();
        quotientKnown_ = false;
    }
    void add(const Value& v)
    {
        if (Arithmetic::isZero(v))
            return;
        quotientKnown_ = false;
        for (std::size_t a = sums_.size() - 1; a > 0; --a)
            arithmetic_->addProduct(sums_[a], v, sums_[a - 1]);
    }
    const Value& all() const { return sums_.back(); }
    void trim(std::size_t bytes)
    {
        if ((sums_.capacity() + quotient_.capacity()) * sizeof(Value) > bytes) {
            sums_ = {};
            quotient_ = {};
        }
    }
    // As ChildMatching::allBut.
    const Value& allBut(const Value& v)
    {
        if constexpr (!Arithmetic::exactQuotients) {
            return sums_.back();
        } else {
            if (Arithmetic::isZero(v))
                return sums_.back();
            // The many leaves of a hub all have the same value.
            if (quotientKnown_ && v == quotientOf_)
                return quotient_.back();
            quotientKnown_ = true;
            quotientOf_ = v;
            quotient_[0] = sums_[0];
            for (std::size_t a = 1; a < sums_.size(); ++a) {
                Value q = sums_[a];
                arithmetic_->subtractProduct(q, v, quotient_[a - 1]);
                quotient_[a] = q;
            }
            return quotient_.back();
        }
    }

private:
    Arithmetic* arithmetic_ = nullptr;
    std::vector<Value> sums_;
    std::vector<Value> quotient_;
    Value quotientOf_{};
    bool quotientKnown_ = false;
};

// What a programme allocates, kept by a thread from one count to the next:
// a table of small pairs costs no allocation, while a big count's memory
// goes back once it has finished.
template <class Arithmetic>
struct ProgrammeMemory {
    using Stored = typename Arithmetic::Stored;
    // A table of a value per target vertex, every value written by the pass
    // of its kind, so none is set beforehand.
    using Table = std::unique_ptr<Stored[]>;

    std::vector<Table> down, up;
    // Tables free for the next kind, each of tableSize values.
    std::vector<Table> spare;
    std::size_t tableSize = 0;
    std::vector<const Stored*> values;
    ChildMatching<Arithmetic> matching;
    OneKindMatching<Arithmetic> single;

    // Kept past a count at most.
    static constexpr std::size_t keptBytes = std::size_t{1} << 20;
    void trim()
    {
        if (spare.size() * tableSize * sizeof(Stored) > keptBytes) {
            std::vector<Table>().swap(spare);
            tableSize = 0;
        }
        if (values.capacity() * sizeof(const Stored*) > keptBytes)
            values = {};
        matching.trim(keptBytes);
        single.trim(keptBytes);
    }
};

// The memory of the calling thread's counts in this arithmetic.
template <class Arithmetic>
ProgrammeMemory<Arithmetic>& threadProgrammeMemory()
{
    thread_local ProgrammeMemory<Arithmetic> memory;
    return memory;
}

// Embeddings of every kind at every directed edge of the target, kind after
// kind; the root's kind is summed over the target's vertices. Stops early
// when the arithmetic says so (a 64-bit count overflowed, the caller asked).
// Works in `memory`, which one programme at a time may use.
template <class Arithmetic>
class CountingProgramme {
public:
    using Value = typename Arithmetic::Value;
    using Stored = typename Arithmetic::Stored;
    using Factor = typename Arithmetic::Factor;

    CountingProgramme(const CountPattern& pattern, const CountTarget& tree, Arithmetic& arithmetic,
                      ProgrammeMemory<Arithmetic>& memory)
        : pattern_(pattern), tree_(tree), arithmetic_(arithmetic), one_(arithmetic.stored(arithmetic.one())),
          memory_(memory), down_(memory.down), up_(memory.up), spare_(memory.spare), values_(memory.values),
          matching_(memory.matching), single_(memory.single)
    {
        down_.resize(pattern.kinds.size());
        up_.resize(pattern.kinds.size());
        if (memory.tableSize < tree.size()) {
            spare_.clear();
            memory.tableSize = tree.size();
        }
        matching_.use(arithmetic);
        single_.use(arithmetic);
    }
    // Every table the passes hold goes back to the spare ones, also when a
    // pass threw.
    ~CountingProgramme()
    {
        for (std::vector<Table>* tables : {&down_, &up_}) {
            for (Table& table : *tables)
                giveUp(table);
            tables->clear();
        }
        memory_.trim();
    }
    CountingProgramme(const CountingProgramme&) = delete;
    CountingProgramme& operator=(const CountingProgramme&) = delete;

    Value run()
    {
        const std::vector<PatternKind>& kinds = pattern_.kinds;
        for (std::size_t x = 0; x < kinds.size(); ++x) {
            const PatternKind& kind = kinds[x];
            const bool isRoot = x + 1 == kinds.size();
            if (kind.childCount == 0 && !isRoot)
                continue;
            if (!isRoot) {
                take(down_[x]);
                take(up_[x]);
            }
            const std::optional<OneKind> shape = oneKind(kind);
            const bool going = shape               ? passOfOneKind(x, *shape)
                               : oneOfTwoKinds(kind) ? passOfOneOfTwoKinds(x)
                                                     : passOfManyKinds(x);
            if (!going)
                break;
            for (i32 childKind : pattern_.childKindsOf(kind))
                if (kinds[static_cast<std::size_t>(childKind)].lastUser == static_cast<i32>(x)) {
                    giveUp(down_[static_cast<std::size_t>(childKind)]);
                    giveUp(up_[static_cast<std::size_t>(childKind)]);
                }
        }
        return total_;
    }

private:
    // Children of one kind, or of one kind and leaves: the leaves take any
    // of the neighbours the others leave, in order, whatever those are.
    struct OneKind {
        std::size_t kind = 0; // the child kind other than the leaves, if any
        i32 count = 0;        // its children
        i32 leaves = 0;       // the leaves besides
    };
    std::optional<OneKind> oneKind(const PatternKind& kind) const
    {
        const auto childKinds = pattern_.childKindsOf(kind);
        const auto counts = pattern_.countsOf(kind);
        const auto isLeaf = [&](std::size_t j) {
            return pattern_.kinds[static_cast<std::size_t>(childKinds[j])].childCount == 0;
        };
        if (childKinds.size() == 1)
            return OneKind{static_cast<std::size_t>(childKinds[0]), counts[0], 0};
        if (childKinds.size() == 2 && (isLeaf(0) || isLeaf(1))) {
            const std::size_t other = isLeaf(0) ? 1 : 0;
            return OneKind{static_cast<std::size_t>(childKinds[other]), counts[other], counts[1 - other]};
        }
        return std::nullopt;
    }

    // m (m - 1) ... (m - leaves + 1): the leaves in order on m neighbours.
    Value leavesOn(std::size_t m, i32 leaves)
    {
        Value ways = arithmetic_.one();
        for (i32 j = 0; j < leaves; ++j) {
            if (m <= static_cast<std::size_t>(j))
                return Value{};
            Value next{};
            arithmetic_.addProduct(next, ways, arithmetic_.integer(m - static_cast<std::size_t>(j)));
            ways = next;
        }
        return ways;
    }
    Value times(const Value& a, const Value& b)
    {
        Value product{};
        arithmetic_.addProduct(product, a, b);
        return product;
    }

    // False once told to stop.
    bool passOfOneKind(std::size_t x, const OneKind& shape)
    {
        const PatternKind& kind = pattern_.kinds[x];
        const bool isRoot = x + 1 == pattern_.kinds.size();
        const i32 count = shape.count;
        const Factor factor = arithmetic_.orderings(std::span<const i32>(&count, 1));
        const std::size_t needed = kind.childCount + (isRoot ? 0 : 1);
        const bool leafChild = pattern_.kinds[shape.kind].childCount == 0;
        const Stored* const below = leafChild ? nullptr : down_[shape.kind].get();
        const Stored* const above = leafChild ? nullptr : up_[shape.kind].get();
        const auto valueOf = [&](const Stored* side, std::size_t vertex) {
            return side == nullptr ? arithmetic_.one() : arithmetic_.loaded(side[vertex]);
        };
        // With leaves besides, on m neighbours of which `count` take the others.
        const auto withLeaves = [&](const Value& v, std::size_t m) {
            return shape.leaves == 0 ? v : times(v, leavesOn(m - static_cast<std::size_t>(count), shape.leaves));
        };
        // A neighbour costs a few steps here, fewer than asking whether to
        // stop: that is asked every 64 positions and every 1024 neighbours
        // of a big one.
        const auto stopped = [&](std::size_t step) { return (step & 1023) == 1023 && arithmetic_.stopped(); };
        if (count == 1) {
            // One child: the kind's count on an edge is the sum of the
            // child's on the edges onwards, and leaving a neighbour out takes
            // its own away again (no orderings to multiply by).
            return forEachPosition(x, needed, [&](std::size_t i, std::size_t first, std::size_t end) {
                const std::size_t degree = tree_.degree(i);
                Value sum{};
                for (std::size_t c = first; c < end; ++c) {
                    arithmetic_.add(sum, valueOf(below, c));
                    if (stopped(c - first))
                        return false;
                }
                if (i > 0) {
                    if (!isRoot)
                        down_[x][i] = arithmetic_.stored(withLeaves(sum, end - first));
                    arithmetic_.add(sum, valueOf(above, i));
                }
                if (isRoot) {
                    arithmetic_.add(total_, withLeaves(sum, degree));
                } else if (!Arithmetic::isZero(sum)) {
                    const Value leaves = shape.leaves == 0 ? arithmetic_.one() : leavesOn(degree - 2, shape.leaves);
                    for (std::size_t c = first; c < end; ++c) {
                        Value rest = sum;
                        if constexpr (Arithmetic::exactQuotients)
                            arithmetic_.subtractProduct(rest, arithmetic_.one(), valueOf(below, c));
                        up_[x][c] = arithmetic_.stored(shape.leaves == 0 ? rest : times(rest, leaves));
                        if (stopped(c - first))
                            return false;
                    }
                } else {
                    std::fill(up_[x].get() + first, up_[x].get() + end, Stored{});
                }
                return true;
            });
        }
        single_.setCount(count);
        return forEachPosition(x, needed, [&](std::size_t i, std::size_t first, std::size_t end) {
            const std::size_t degree = tree_.degree(i);
            single_.reset();
            for (std::size_t c = first; c < end; ++c) {
                single_.add(valueOf(below, c));
                if (stopped(c - first))
                    return false;
            }
            if (i > 0) {
                if (!isRoot)
                    down_[x][i] =
                        arithmetic_.stored(withLeaves(arithmetic_.scaled(single_.all(), factor), end - first));
                single_.add(valueOf(above, i));
            }
            if (isRoot) {
                arithmetic_.add(total_, withLeaves(arithmetic_.scaled(single_.all(), factor), degree));
            } else if (!Arithmetic::isZero(single_.all())) {
                for (std::size_t c = first; c < end; ++c) {
                    up_[x][c] = arithmetic_.stored(
                        withLeaves(arithmetic_.scaled(single_.allBut(valueOf(below, c)), factor), degree - 1));
                    if (stopped(c - first))
                        return false;
                }
            } else {
                std::fill(up_[x].get() + first, up_[x].get() + end, Stored{});
            }
            return true;
        });
    }

    // Two children of different kinds, A and B: over the neighbours, the
    // sums of the A and B values times each other, less the neighbours that
    // would take both; leaving a neighbour out takes its values out of all
    // three sums. Where quotients are exact only.
    bool oneOfTwoKinds(const PatternKind& kind) const
    {
        const auto counts = pattern_.countsOf(kind);
        return Arithmetic::exactQuotients && counts.size() == 2 && counts[0] == 1 && counts[1] == 1;
    }

    bool passOfOneOfTwoKinds(std::size_t x)
    {
        if constexpr (!Arithmetic::exactQuotients)
            return passOfManyKinds(x);
        else
            return summedOverTwoKinds(x);
    }

    bool summedOverTwoKinds(std::size_t x)
    {
        const PatternKind& kind = pattern_.kinds[x];
        const bool isRoot = x + 1 == pattern_.kinds.size();
        const std::span<const i32> childKinds = pattern_.childKindsOf(kind);
        const std::size_t needed = 2 + (isRoot ? 0 : 1);
        const auto side = [&](const std::vector<Table>& tables, std::size_t j) -> const Stored* {
            const auto k = static_cast<std::size_t>(childKinds[j]);
            return pattern_.kinds[k].childCount == 0 ? nullptr : tables[k].get();
        };
        const Stored* const belowA = side(down_, 0);
        const Stored* const belowB = side(down_, 1);
        const Stored* const aboveA = side(up_, 0);
        const Stored* const aboveB = side(up_, 1);
        const auto valueOf = [&](const Stored* values, std::size_t vertex) {
            return values == nullptr ? arithmetic_.one() : arithmetic_.loaded(values[vertex]);
        };
        const Value one = arithmetic_.one();
        // a * b - both, the two children on distinct neighbours.
        const auto apart = [&](const Value& a, const Value& b, const Value& both) {
            Value ways{};
            arithmetic_.addProduct(ways, a, b);
            arithmetic_.subtractProduct(ways, one, both);
            return ways;
        };
        const auto stopped = [&](std::size_t step) { return (step & 1023) == 1023 && arithmetic_.stopped(); };
        return forEachPosition(x, needed, [&](std::size_t i, std::size_t first, std::size_t end) {
            Value a{}, b{}, both{};
            const auto add = [&](const Value& va, const Value& vb) {
                arithmetic_.add(a, va);
                arithmetic_.add(b, vb);
                arithmetic_.addProduct(both, va, vb);
            };
            for (std::size_t c = first; c < end; ++c) {
                add(valueOf(belowA, c), valueOf(belowB, c));
                if (stopped(c - first))
                    return false;
            }
            if (i > 0) {
                if (!isRoot)
                    down_[x][i] = arithmetic_.stored(apart(a, b, both));
                add(valueOf(aboveA, i), valueOf(aboveB, i));
            }
            const Value all = apart(a, b, both);
            if (isRoot) {
                arithmetic_.add(total_, all);
            } else if (!Arithmetic::isZero(all)) {
                for (std::size_t c = first; c < end; ++c) {
                    const Value va = valueOf(belowA, c), vb = valueOf(belowB, c);
                    Value restA = a, restB = b, restBoth = both;
                    arithmetic_.subtractProduct(restA, one, va);
                    arithmetic_.subtractProduct(restB, one, vb);
                    arithmetic_.subtractProduct(restBoth, va, vb);
                    up_[x][c] = arithmetic_.stored(apart(restA, restB, restBoth));
                    if (stopped(c - first))
                        return false;
                }
            } else {
                std::fill(up_[x].get() + first, up_[x].get() + end, Stored{});
            }
            return true;
        });
    }

    bool passOfManyKinds(std::size_t x)
    {
        const PatternKind& kind = pattern_.kinds[x];
        const bool isRoot = x + 1 == pattern_.kinds.size();
        const std::span<const i32> childKinds = pattern_.childKindsOf(kind);
        const Factor factor = arithmetic_.orderings(pattern_.countsOf(kind));
        const std::size_t r = childKinds.size();
        const std::size_t needed = kind.childCount + (isRoot ? 0 : 1);
        matching_.setKind(pattern_.countsOf(kind));
        const auto valuesOf = [&](std::size_t neighbour) {
            return typename ChildMatching<Arithmetic>::Values(values_.data() + neighbour * r, r);
        };
        const auto push = [&](const std::vector<Table>& side, std::size_t vertex) {
            for (i32 childKind : childKinds) {
                const auto k = static_cast<std::size_t>(childKind);
                values_.push_back(pattern_.kinds[k].childCount == 0 ? &one_ : side[k].get() + vertex);
            }
        };
        return forEachPosition(x, needed, [&](std::size_t i, std::size_t first, std::size_t end) {
            // The children first, then the parent (when there is one): the
            // table over the children alone is the count downwards.
            values_.clear();
            for (std::size_t c = first; c < end; ++c)
                push(down_, c);
            if (i > 0)
                push(up_, i);
            // A hub may hold many neighbours: stop within it, not after it.
            matching_.reset();
            const std::size_t children = end - first;
            for (std::size_t neighbour = 0; neighbour < children && !arithmetic_.stopped(); ++neighbour)
                matching_.add(valuesOf(neighbour));
            if (i > 0) {
                if (!isRoot)
                    down_[x][i] = arithmetic_.stored(arithmetic_.scaled(matching_.all(), factor));
                matching_.add(valuesOf(children));
            }
            if (isRoot) {
                arithmetic_.add(total_, arithmetic_.scaled(matching_.all(), factor));
            } else if (!Arithmetic::isZero(matching_.all())) {
                for (std::size_t c = first; c < end && !arithmetic_.stopped(); ++c)
                    up_[x][c] =
                        arithmetic_.stored(arithmetic_.scaled(matching_.allBut(valuesOf(c - first)), factor));
            } else {
                std::fill(up_[x].get() + first, up_[x].get() + end, Stored{});
            }
            return !arithmetic_.stopped();
        });
    }

    // Calls place(i, first, end) for every position i with neighbours enough
    // for kind x (its children first .. end - 1), the others taking none of
    // it; asks whether to stop every 64 positions. False once told to stop,
    // or once place says so.
    template <class Place>
    bool forEachPosition(std::size_t x, std::size_t needed, Place&& place)
    {
        const bool isRoot = x + 1 == pattern_.kinds.size();
        for (std::size_t i = 0; i < tree_.size(); ++i) {
            if ((i & 63) == 0 && arithmetic_.stopped())
                return false;
            if (tree_.degree(i) < needed) {
                fitsNowhere(x, i, isRoot);
                continue;
            }
            if (!place(i, tree_.firstChild(i), tree_.childrenEnd(i)))
                return false;
        }
        return !arithmetic_.stopped();
    }

    using Table = typename ProgrammeMemory<Arithmetic>::Table;

    // Tables given up by kinds past their last user are taken again by later
    // kinds, and by later counts: fresh memory costs a page fault per page.
    void take(Table& table)
    {
        if (spare_.empty()) {
            table.reset(new Stored[memory_.tableSize]);
        } else {
            table = std::move(spare_.back());
            spare_.pop_back();
        }
    }
    void giveUp(Table& table)
    {
        if (table) // a leaf's kind has none
            spare_.push_back(std::move(table));
    }

    // Kind x fits on none of the edges out of position i.
    void fitsNowhere(std::size_t x, std::size_t i, bool isRoot)
    {
        if (isRoot)
            return;
        if (i > 0)
            down_[x][i] = Stored{};
        std::fill(up_[x].get() + tree_.firstChild(i), up_[x].get() + tree_.childrenEnd(i), Stored{});
    }

    const CountPattern& pattern_;
    const CountTarget& tree_;
    Arithmetic& arithmetic_;
    const Stored one_;
    ProgrammeMemory<Arithmetic>& memory_;
    // For kind x and target vertex i > 0: down_[x][i] with x on i and its
    // children on i's children, up_[x][i] with x on i's parent and its
    // children on the parent's other neighbours. Empty for leaves (always 1),
    // for the root's kind, and once no later kind needs them.
    std::vector<Table>& down_;
    std::vector<Table>& up_;
    std::vector<Table>& spare_;
    Value total_{};
    std::vector<const Stored*>& values_;
    ChildMatching<Arithmetic>& matching_;
    OneKindMatching<Arithmetic>& single_;
};

// In the calling thread's memory, so counts one after the other (the pairs
// of a table) allocate nothing once the first has run.
template <class Arithmetic>
typename Arithmetic::Value countWith(const CountPattern& pattern, const CountTarget& tree, Arithmetic& arithmetic)
{
    return CountingProgramme<Arithmetic>(pattern, tree, arithmetic, threadProgrammeMemory<Arithmetic>()).run();
}

} // namespace qm::counting
