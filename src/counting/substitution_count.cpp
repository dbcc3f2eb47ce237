#include "substitution_count.h"

#include <algorithm>
#include <map>
#include <span>
#include <vector>

namespace qm {

namespace {

using u64 = std::uint64_t;
constexpr u64 saturated = ~u64{0};

u64 saturatingProduct(u64 a, u64 b)
{
    u64 product = 0;
    return __builtin_mul_overflow(a, b, &product) ? saturated : product;
}

u64 saturatingSum(u64 a, u64 b)
{
    u64 sum = 0;
    return __builtin_add_overflow(a, b, &sum) ? saturated : sum;
}

std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }

struct BreadthFirst {
    std::vector<i32> order;  // vertices in order of visit
    std::vector<i32> parent; // by vertex; 0 for the start
};

BreadthFirst breadthFirst(const Graph& graph, i32 start)
{
    BreadthFirst search;
    search.order.reserve(static_cast<std::size_t>(graph.vertexCount));
    search.parent.assign(static_cast<std::size_t>(graph.vertexCount), -1);
    search.parent[at(start)] = 0;
    search.order.push_back(start);
    for (std::size_t head = 0; head < search.order.size(); ++head) {
        const i32 v = search.order[head];
        for (i32 w : graph.run(v))
            if (search.parent[at(w)] < 0) {
                search.parent[at(w)] = v;
                search.order.push_back(w);
            }
    }
    return search;
}

// A longest path of the tree, from one end to the other.
std::vector<i32> longestPath(const Graph& graph)
{
    const BreadthFirst fromEnd = breadthFirst(graph, breadthFirst(graph, 1).order.back());
    std::vector<i32> path;
    for (i32 v = fromEnd.order.back(); v != 0; v = fromEnd.parent[at(v)])
        path.push_back(v);
    return path;
}

std::size_t maxDegree(const Graph& graph)
{
    std::size_t largest = 0;
    for (i32 v = 1; v <= graph.vertexCount; ++v)
        largest = std::max(largest, graph.run(v).size());
    return largest;
}

// The shape of a rooted pattern subtree. Every vertex of one kind has the
// same number of embeddings at every place of the target, so the programme
// works per kind, not per vertex.
struct Kind {
    std::vector<i32> childKinds; // distinct, all earlier kinds
    std::vector<i32> counts;     // children of each of those kinds
    std::size_t childCount = 0;
    i32 vertex = 0;  // one pattern vertex of this kind
    u64 states = 1;  // product of (count + 1), saturated
    i32 lastUser = -1; // the last kind with children of this kind
};

// The kinds of the pattern rooted at `root`, each after the kinds of its
// children; the root's own kind comes last.
std::vector<Kind> kindsOf(const Graph& pattern, i32 root)
{
    const BreadthFirst search = breadthFirst(pattern, root);
    std::vector<std::vector<i32>> childKinds(static_cast<std::size_t>(pattern.vertexCount));
    std::map<std::vector<i32>, i32> known;
    std::vector<Kind> kinds;
    for (auto v = search.order.rbegin(); v != search.order.rend(); ++v) {
        std::vector<i32> children = std::move(childKinds[at(*v)]);
        std::sort(children.begin(), children.end());
        const auto [entry, added] = known.try_emplace(children, static_cast<i32>(kinds.size()));
        if (added) {
            Kind kind;
            kind.vertex = *v;
            kind.childCount = children.size();
            for (std::size_t k = 0; k < children.size();) {
                std::size_t end = k;
                while (end < children.size() && children[end] == children[k])
                    ++end;
                kind.childKinds.push_back(children[k]);
                kind.counts.push_back(static_cast<i32>(end - k));
                kind.states = saturatingProduct(kind.states, end - k + 1);
                kinds[static_cast<std::size_t>(children[k])].lastUser = static_cast<i32>(kinds.size());
                k = end;
            }
            kinds.push_back(std::move(kind));
        }
        if (const i32 parent = search.parent[at(*v)]; parent != 0)
            childKinds[at(parent)].push_back(entry->second);
    }
    return kinds;
}

// The target rooted at vertex 1 and renumbered 0, 1, ... in breadth-first
// order, so that every vertex's children are consecutive: those of i are
// childStart[i] .. childStart[i + 1] - 1. Reading them is a sequential scan.
struct TargetTree {
    std::vector<i32> childStart;

    std::size_t size() const { return childStart.size() - 1; }
    std::size_t firstChild(std::size_t i) const { return static_cast<std::size_t>(childStart[i]); }
    std::size_t childrenEnd(std::size_t i) const { return static_cast<std::size_t>(childStart[i + 1]); }
    std::size_t degree(std::size_t i) const { return childrenEnd(i) - firstChild(i) + (i > 0 ? 1 : 0); }
};

TargetTree targetTree(const Graph& target)
{
    const auto n = static_cast<std::size_t>(target.vertexCount);
    std::vector<std::uint8_t> seen(n, 0);
    std::vector<i32> order;
    order.reserve(n);
    order.push_back(1);
    seen[0] = 1;
    TargetTree tree;
    tree.childStart.reserve(n + 1);
    for (std::size_t head = 0; head < order.size(); ++head) {
        tree.childStart.push_back(static_cast<i32>(order.size()));
        for (i32 w : target.run(order[head]))
            if (seen[at(w)] == 0) {
                seen[at(w)] = 1;
                order.push_back(w);
            }
    }
    tree.childStart.push_back(static_cast<i32>(order.size()));
    return tree;
}

// Vertices on a longest path, from the heights of the subtrees.
std::size_t longestPathSize(const TargetTree& tree)
{
    std::vector<i32> height(tree.size(), 1);
    std::size_t longest = 1;
    for (std::size_t i = tree.size(); i-- > 0;) {
        i32 highest = 0, second = 0;
        for (std::size_t c = tree.firstChild(i); c < tree.childrenEnd(i); ++c) {
            second = std::max(second, std::min(highest, height[c]));
            highest = std::max(highest, height[c]);
        }
        height[i] = highest + 1;
        longest = std::max(longest, static_cast<std::size_t>(highest + second + 1));
    }
    return longest;
}

// Asks the caller's predicate whether to stop, and remembers a yes.
struct Interruption {
    const std::function<bool()>* stopRequested = nullptr;
    bool interrupted = false;

    bool poll()
    {
        if (!interrupted && stopRequested != nullptr && *stopRequested)
            interrupted = (*stopRequested)();
        return interrupted;
    }
};

// 64-bit counts that notice when a result would not fit.
struct Wide64 {
    using Value = u64;
    using Factor = std::optional<u64>;
    bool overflowed = false;
    Interruption interruption;

    bool stopped() { return overflowed || interruption.poll(); }
    static bool isZero(Value v) { return v == 0; }
    // The product of the factorials of the kind's counts: the ways to order
    // the children of each kind once their neighbours are chosen.
    static Factor orderings(const Kind& kind)
    {
        Value product = 1;
        for (i32 count : kind.counts)
            for (i32 k = 2; k <= count; ++k)
                if (__builtin_mul_overflow(product, static_cast<Value>(k), &product))
                    return std::nullopt;
        return product;
    }
    void add(Value& sum, Value a) { overflowed |= __builtin_add_overflow(sum, a, &sum); }
    void addProduct(Value& sum, Value a, Value b)
    {
        Value product = 0;
        overflowed |= __builtin_mul_overflow(a, b, &product);
        overflowed |= __builtin_add_overflow(sum, product, &sum);
    }
    // Modulo 2^64, so exact whenever the true result fits, as it does when the
    // products it undoes fitted.
    static void subtractProduct(Value& sum, Value a, Value b) { sum -= a * b; }
    Value scaled(Value v, const Factor& factor)
    {
        if (v == 0)
            return 0;
        Value product = 0;
        overflowed |= !factor || __builtin_mul_overflow(v, *factor, &product);
        return product;
    }
};

// Counts of any size, for a second pass when the first overflowed. How
// long that takes depends on how big the numbers grow, which only the pass
// itself finds out, so it keeps count of its work (in limb operations, an
// allocation as a few dozen) and stops at its budget.
struct Exact {
    using Value = BigCount;
    using Factor = BigCount;
    static constexpr u64 allocation = 32;
    u64 budget = 0;
    u64 work = 0;
    Interruption interruption;

    bool stopped() { return work > budget || interruption.poll(); }
    static bool isZero(const Value& v) { return v.isZero(); }
    static bool isOne(const Value& v) { return v.limbs.size() == 1 && v.limbs[0] == 1; }
    Factor orderings(const Kind& kind)
    {
        BigCount product = 1;
        for (i32 count : kind.counts)
            for (i32 k = 2; k <= count; ++k) {
                work += product.limbs.size() + allocation;
                product *= BigCount(static_cast<u64>(k));
            }
        return product;
    }
    void add(Value& sum, const Value& a)
    {
        work += std::max(sum.limbs.size(), a.limbs.size()) + 1;
        sum += a;
    }
    void addProduct(Value& sum, const Value& a, const Value& b)
    {
        if (isOne(a)) {
            add(sum, b);
        } else if (!isZero(a) && !isZero(b)) {
            work += a.limbs.size() * b.limbs.size() + allocation;
            add(sum, a * b);
        }
    }
    void subtractProduct(Value& sum, const Value& a, const Value& b)
    {
        work += sum.limbs.size() + 1;
        if (isOne(a)) {
            sum -= b;
        } else if (!isZero(a) && !isZero(b)) {
            work += a.limbs.size() * b.limbs.size() + allocation;
            sum -= a * b;
        }
    }
    Value scaled(const Value& v, const Factor& factor)
    {
        if (isOne(factor))
            return v;
        work += v.limbs.size() * factor.limbs.size() + allocation;
        return v * factor;
    }
};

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
    using Values = std::span<const Value* const>; // a neighbour's embeddings of each child kind

    ChildMatching(const Kind& kind, Arithmetic& arithmetic)
        : arithmetic_(arithmetic), top_(kind.counts), digits_(kind.counts.size()), stride_(kind.counts.size())
    {
        std::size_t size = 1;
        for (std::size_t j = 0; j < top_.size(); ++j) {
            stride_[j] = size;
            size *= static_cast<std::size_t>(top_[j]) + 1;
        }
        table_.resize(size);
        quotient_.resize(size);
    }

    void reset()
    {
        std::fill(table_.begin(), table_.end(), Value{});
        table_[0] = Value{1};
    }

    void add(Values values)
    {
        if (!activate(values))
            return;
        // Downwards, so that every lower entry still holds the product
        // without this neighbour when it is read.
        std::copy(top_.begin(), top_.end(), digits_.begin());
        for (std::size_t a = table_.size() - 1; a > 0; --a) {
            for (std::size_t j : active_)
                if (digits_[j] > 0)
                    arithmetic_.addProduct(table_[a], *values[j], table_[a - stride_[j]]);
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
    const Value& allBut(Values values)
    {
        if (!activate(values))
            return table_.back();
        quotient_[0] = table_[0];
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
                    arithmetic_.subtractProduct(q, *values[j], quotient_[a - stride_[j]]);
            quotient_[a] = std::move(q);
        }
        return quotient_.back();
    }

private:
    bool activate(Values values)
    {
        active_.clear();
        for (std::size_t j = 0; j < values.size(); ++j)
            if (!Arithmetic::isZero(*values[j]))
                active_.push_back(j);
        return !active_.empty();
    }

    Arithmetic& arithmetic_;
    std::vector<i32> top_;
    std::vector<i32> digits_;
    std::vector<std::size_t> stride_;
    std::vector<std::size_t> active_;
    std::vector<Value> table_;
    std::vector<Value> quotient_;
};

// Embeddings of every kind at every directed edge of the target, kind after
// kind; the root's kind is summed over the target's vertices. Stops early
// when the arithmetic says so (a 64-bit count overflowed, the exact pass
// used up its budget).
template <class Arithmetic>
typename Arithmetic::Value countWith(const std::vector<Kind>& kinds, const TargetTree& tree, Arithmetic& arithmetic)
{
    using Value = typename Arithmetic::Value;
    const std::size_t n = tree.size();
    const Value one{1};
    // For kind x and target vertex i > 0: down[x][i] with x on i and its
    // children on i's children, up[x][i] with x on i's parent and its children
    // on the parent's other neighbours. Empty for leaves (always 1), for the
    // root's kind, and once no later kind needs them.
    std::vector<std::vector<Value>> down(kinds.size()), up(kinds.size());
    Value total{};
    std::vector<const Value*> values;

    for (std::size_t x = 0; x < kinds.size(); ++x) {
        const Kind& kind = kinds[x];
        const bool isRoot = x + 1 == kinds.size();
        if (kind.childCount == 0 && !isRoot)
            continue;
        if (!isRoot) {
            down[x].assign(n, Value{});
            up[x].assign(n, Value{});
        }
        const typename Arithmetic::Factor factor = arithmetic.orderings(kind);
        const std::size_t r = kind.childKinds.size();
        const std::size_t needed = kind.childCount + (isRoot ? 0 : 1);
        ChildMatching<Arithmetic> matching(kind, arithmetic);
        const auto valuesOf = [&](std::size_t neighbour) {
            return typename ChildMatching<Arithmetic>::Values(values.data() + neighbour * r, r);
        };

        for (std::size_t i = 0; i < n; ++i) {
            const std::size_t degree = tree.degree(i);
            if (degree < needed)
                continue;
            const std::size_t first = tree.firstChild(i);
            const std::size_t end = tree.childrenEnd(i);
            // The parent first (when there is one), then the children.
            values.clear();
            const auto push = [&](const std::vector<std::vector<Value>>& side, std::size_t vertex) {
                for (i32 childKind : kind.childKinds) {
                    const auto k = static_cast<std::size_t>(childKind);
                    values.push_back(kinds[k].childCount == 0 ? &one : &side[k][vertex]);
                }
            };
            if (i > 0)
                push(up, i);
            for (std::size_t c = first; c < end; ++c)
                push(down, c);
            // A hub may hold many neighbours: stop within it, not after it.
            matching.reset();
            for (std::size_t neighbour = 0; neighbour < degree && !arithmetic.stopped(); ++neighbour)
                matching.add(valuesOf(neighbour));

            if (isRoot) {
                arithmetic.add(total, arithmetic.scaled(matching.all(), factor));
            } else if (!Arithmetic::isZero(matching.all())) {
                std::size_t neighbour = 0;
                if (i > 0)
                    down[x][i] = arithmetic.scaled(matching.allBut(valuesOf(neighbour++)), factor);
                for (std::size_t c = first; c < end && !arithmetic.stopped(); ++c)
                    up[x][c] = arithmetic.scaled(matching.allBut(valuesOf(neighbour++)), factor);
            }
            if (arithmetic.stopped())
                return total;
        }

        for (i32 childKind : kind.childKinds)
            if (kinds[static_cast<std::size_t>(childKind)].lastUser == static_cast<i32>(x)) {
                down[static_cast<std::size_t>(childKind)] = {};
                up[static_cast<std::size_t>(childKind)] = {};
            }
    }
    return total;
}

// Steps of the 64-bit programme: per kind, every target vertex of high
// enough degree adds its neighbours to a table of the kind's states, and
// takes each of them out again unless the kind is the root's.
u64 programmeSteps(const std::vector<Kind>& kinds, const TargetTree& tree)
{
    std::vector<u64> degreeSum; // degreeSum[d]: sum of the degrees of at least d
    for (std::size_t i = 0; i < tree.size(); ++i) {
        const std::size_t d = tree.degree(i);
        if (degreeSum.size() <= d)
            degreeSum.resize(d + 1, 0);
        degreeSum[d] += d;
    }
    for (std::size_t d = degreeSum.size(); d-- > 1;)
        degreeSum[d - 1] += degreeSum[d];

    u64 steps = 0;
    for (std::size_t x = 0; x < kinds.size(); ++x) {
        const Kind& kind = kinds[x];
        const bool isRoot = x + 1 == kinds.size();
        const std::size_t needed = kind.childCount + (isRoot ? 0 : 1);
        const u64 edges = needed < degreeSum.size() ? degreeSum[needed] : 0;
        const u64 perEdge = saturatingProduct(kind.states, kind.childKinds.size() + 1);
        steps = saturatingSum(steps, saturatingProduct(saturatingProduct(perEdge, edges), isRoot ? 1 : 2));
        steps = saturatingSum(steps, tree.size());
    }
    return steps;
}

// Bytes of the 64-bit programme's tables at their peak: a kind's tables
// live from its own turn to its last user's.
u64 programmeBytes(const std::vector<Kind>& kinds, const TargetTree& tree)
{
    const auto hasTables = [&](std::size_t x) { return kinds[x].childCount > 0 && x + 1 < kinds.size(); };
    std::vector<u64> released(kinds.size(), 0);
    for (std::size_t x = 0; x < kinds.size(); ++x)
        if (hasTables(x) && kinds[x].lastUser >= 0)
            ++released[static_cast<std::size_t>(kinds[x].lastUser)];
    u64 live = 0, peak = 0;
    for (std::size_t x = 0; x < kinds.size(); ++x) {
        live += hasTables(x) ? 1 : 0;
        peak = std::max(peak, live);
        live -= released[x];
    }
    const u64 perTable = 2 * sizeof(u64) * tree.size();
    return saturatingSum(saturatingProduct(peak, perTable), (sizeof(i32) + sizeof(const u64*)) * tree.size());
}

std::optional<CountRefusal> tooManySteps(u64 steps, const CountLimits& limits)
{
    if (steps <= limits.steps)
        return std::nullopt;
    return CountRefusal{CountRefusal::Limit::Steps, steps, limits.steps, 0};
}

} // namespace

SubstitutionCount countSubstitutions(const Graph& pattern, const Graph& target, const CountLimits& limits,
                                     const std::function<bool()>& stopRequested)
{
    const i32 p = pattern.vertexCount;
    const i32 t = target.vertexCount;
    // Cheap cases without any programme: too big, too wide or too long to
    // fit, or a chain into a chain, which fits at every position from
    // either end.
    if (p < 1 || p > t || maxDegree(pattern) > maxDegree(target))
        return {};
    const TargetTree tree = targetTree(target);
    const std::vector<i32> patternPath = longestPath(pattern);
    if (patternPath.size() > longestPathSize(tree))
        return {};
    if (p >= 2 && maxDegree(pattern) <= 2 && maxDegree(target) <= 2)
        return {BigCount(2 * static_cast<u64>(t - p + 1)), std::nullopt};

    // Rooted at a centre, the pattern has as few levels, and so as few
    // kinds, as it can.
    const std::vector<Kind> kinds = kindsOf(pattern, patternPath[patternPath.size() / 2]);
    const auto widest = std::max_element(kinds.begin(), kinds.end(),
                                         [](const Kind& a, const Kind& b) { return a.states < b.states; });
    if (widest->states > limits.statesPerVertex)
        return {{}, CountRefusal{CountRefusal::Limit::StatesPerVertex, widest->states, limits.statesPerVertex,
                                 widest->vertex}};
    if (const u64 bytes = programmeBytes(kinds, tree); bytes > limits.bytes)
        return {{}, CountRefusal{CountRefusal::Limit::Bytes, bytes, limits.bytes, 0}};
    if (auto refusal = tooManySteps(programmeSteps(kinds, tree), limits))
        return {{}, refusal};

    const SubstitutionCount stopped{{}, std::nullopt, true};
    Wide64 wide{.interruption = {&stopRequested}};
    const u64 total = countWith(kinds, tree, wide);
    if (wide.interruption.interrupted)
        return stopped;
    if (!wide.overflowed)
        return {BigCount(total), std::nullopt};
    Exact exact{.budget = limits.steps, .interruption = {&stopRequested}};
    BigCount exactTotal = countWith(kinds, tree, exact);
    if (exact.interruption.interrupted)
        return stopped;
    if (exact.work > exact.budget)
        return {{}, CountRefusal{CountRefusal::Limit::ExactSteps, exact.work, limits.steps, 0}};
    return {std::move(exactTotal), std::nullopt};
}

} // namespace qm
