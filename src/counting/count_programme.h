#pragma once
// The counting programme over a target's directed edges, in any of the
// number systems of count_arithmetic.h.
#include "counting/substitution_count.h"

#include <algorithm>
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

    explicit ChildMatching(Arithmetic& arithmetic) : arithmetic_(arithmetic) {}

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
        table_[0] = arithmetic_.one();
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
                arithmetic_.addProduct(table_[a], loaded_[0], table_[a - 1]);
            return;
        }
        std::copy(top_.begin(), top_.end(), digits_.begin());
        for (std::size_t a = table_.size() - 1; a > 0; --a) {
            for (std::size_t j : active_)
                if (digits_[j] > 0)
                    arithmetic_.addProduct(table_[a], loaded_[j], table_[a - stride_[j]]);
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
                    arithmetic_.subtractProduct(q, loaded_[0], quotient_[a - 1]);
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
                        arithmetic_.subtractProduct(q, loaded_[j], quotient_[a - stride_[j]]);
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
                loaded_[j] = arithmetic_.loaded(*values[j]);
            }
        return !active_.empty();
    }

    Arithmetic& arithmetic_;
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

// Embeddings of every kind at every directed edge of the target, kind after
// kind; the root's kind is summed over the target's vertices. Stops early
// when the arithmetic says so (a 64-bit count overflowed, the caller asked).
template <class Arithmetic>
typename Arithmetic::Value countWith(const CountPattern& pattern, const CountTarget& tree, Arithmetic& arithmetic)
{
    const std::vector<PatternKind>& kinds = pattern.kinds;
    using Value = typename Arithmetic::Value;
    using Stored = typename Arithmetic::Stored;
    const std::size_t n = tree.size();
    const Stored one = arithmetic.stored(arithmetic.one());
    // For kind x and target vertex i > 0: down[x][i] with x on i and its
    // children on i's children, up[x][i] with x on i's parent and its children
    // on the parent's other neighbours. Empty for leaves (always 1), for the
    // root's kind, and once no later kind needs them.
    std::vector<std::vector<Stored>> down(kinds.size()), up(kinds.size());
    // Tables given up by kinds past their last user are taken again by later
    // kinds: fresh memory would cost a page fault per page, reused a fill.
    std::vector<std::vector<Stored>> spare;
    const auto take = [&](std::vector<Stored>& table) {
        if (!spare.empty()) {
            table = std::move(spare.back());
            spare.pop_back();
        }
        table.assign(n, Stored{});
    };
    const auto giveUp = [&](std::vector<Stored>& table) { spare.push_back(std::move(table)); };
    Value total{};
    std::vector<const Stored*> values;
    ChildMatching<Arithmetic> matching(arithmetic);

    for (std::size_t x = 0; x < kinds.size(); ++x) {
        const PatternKind& kind = kinds[x];
        const bool isRoot = x + 1 == kinds.size();
        if (kind.childCount == 0 && !isRoot)
            continue;
        if (!isRoot) {
            take(down[x]);
            take(up[x]);
        }
        const std::span<const i32> childKinds = pattern.childKindsOf(kind);
        const typename Arithmetic::Factor factor = arithmetic.orderings(pattern.countsOf(kind));
        const std::size_t r = childKinds.size();
        const std::size_t needed = kind.childCount + (isRoot ? 0 : 1);
        matching.setKind(pattern.countsOf(kind));
        const auto valuesOf = [&](std::size_t neighbour) {
            return typename ChildMatching<Arithmetic>::Values(values.data() + neighbour * r, r);
        };

        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t degree = tree.degree(i);
            if (degree < needed)
                continue;
            const std::size_t first = tree.firstChild(i);
            const std::size_t end = tree.childrenEnd(i);
            // The children first, then the parent (when there is one): the
            // table over the children alone is the count downwards.
            values.clear();
            const auto push = [&](const std::vector<std::vector<Stored>>& side, std::size_t vertex) {
                for (i32 childKind : childKinds) {
                    const auto k = static_cast<std::size_t>(childKind);
                    values.push_back(kinds[k].childCount == 0 ? &one : &side[k][vertex]);
                }
            };
            for (std::size_t c = first; c < end; ++c)
                push(down, c);
            if (i > 0)
                push(up, i);
            // A hub may hold many neighbours: stop within it, not after it.
            matching.reset();
            const std::size_t children = end - first;
            for (std::size_t neighbour = 0; neighbour < children && !arithmetic.stopped(); ++neighbour)
                matching.add(valuesOf(neighbour));
            if (i > 0) {
                if (!isRoot)
                    down[x][i] = arithmetic.stored(arithmetic.scaled(matching.all(), factor));
                matching.add(valuesOf(children));
            }

            if (isRoot) {
                arithmetic.add(total, arithmetic.scaled(matching.all(), factor));
            } else if (!Arithmetic::isZero(matching.all())) {
                for (std::size_t c = first; c < end && !arithmetic.stopped(); ++c)
                    up[x][c] = arithmetic.stored(arithmetic.scaled(matching.allBut(valuesOf(c - first)), factor));
            }
            if (arithmetic.stopped())
                return total;
        }

        for (i32 childKind : childKinds)
            if (kinds[static_cast<std::size_t>(childKind)].lastUser == static_cast<i32>(x)) {
                giveUp(down[static_cast<std::size_t>(childKind)]);
                giveUp(up[static_cast<std::size_t>(childKind)]);
            }
    }
    return total;
}

} // namespace qm::counting
