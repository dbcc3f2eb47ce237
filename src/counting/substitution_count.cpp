#include "substitution_count.h"

#include "analysis/fetch_ahead.h"
#include "counting/pattern_kinds.h"

#include "count_arithmetic.h"
#include "count_programme.h"

#include <algorithm>
#include <vector>

namespace qm {

namespace {

using counting::u64;
using counting::u128;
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

// Patterns of at most this many vertices are rooted where their passes
// cost least.
constexpr i32 rootsWeighed = 64;

// What the programme's passes over the kinds cost, about, in passes of a
// kind whose children are all of one kind (leaves besides, or one of each
// of two kinds): a kind with other children of several kinds steps a table
// of its states for each of them.
u64 kindCost(const KindTable& table, const KindTable::Kind& kind)
{
    if (kind.childCount == 0)
        return 0;
    u64 states = 1;
    for (i32 count : table.countsOf(kind))
        states = saturatingProduct(states, static_cast<u64>(count) + 1);
    const auto childKinds = table.childKindsOf(kind);
    const auto leaf = [&](i32 child) { return table.kinds()[static_cast<std::size_t>(child)].childCount == 0; };
    const bool summed = childKinds.size() == 1
                        || (childKinds.size() == 2 && (states == 4 || leaf(childKinds[0]) || leaf(childKinds[1])));
    return summed ? 1 : saturatingProduct(states, childKinds.size());
}

// The root among the pattern's vertices whose passes cost least, the first
// of them in vertex order unless `centre` costs as little.
i32 cheapestRoot(const Graph& pattern, i32 centre)
{
    EveryRooting rootings(pattern);
    std::vector<u64> costs;
    costs.reserve(rootings.table().kinds().size());
    for (const KindTable::Kind& kind : rootings.table().kinds())
        costs.push_back(kindCost(rootings.table(), kind));
    const auto passesCost = [&](i32 root) {
        u64 cost = 0;
        rootings.forEachKindOf(root,
                               [&](i32 kind) { cost = saturatingSum(cost, costs[static_cast<std::size_t>(kind)]); });
        return cost;
    };
    i32 best = centre;
    u64 least = passesCost(centre);
    for (i32 root = 1; root <= pattern.vertexCount; ++root)
        if (const u64 cost = passesCost(root); cost < least) {
            least = cost;
            best = root;
        }
    return best;
}

// The kinds of the pattern as `found` into `prepared`, each after the kinds
// of its children; the root's own kind comes last.
void addKinds(CountPattern& prepared, const KindTable& found)
{
    std::vector<PatternKind>& kinds = prepared.kinds;
    kinds.reserve(found.kinds().size());
    for (const KindTable::Kind& subtree : found.kinds()) {
        PatternKind kind;
        kind.vertex = subtree.vertex;
        kind.childCount = static_cast<std::uint32_t>(subtree.childCount);
        kind.first = static_cast<std::uint32_t>(prepared.childKinds.size());
        const auto childKinds = found.childKindsOf(subtree);
        const auto counts = found.countsOf(subtree);
        for (std::size_t k = 0; k < childKinds.size(); ++k) {
            prepared.childKinds.push_back(childKinds[k]);
            prepared.counts.push_back(counts[k]);
            ++kind.childKindCount;
            kind.states = saturatingProduct(kind.states, static_cast<u64>(counts[k]) + 1);
            kinds[static_cast<std::size_t>(childKinds[k])].lastUser = static_cast<i32>(kinds.size());
        }
        kinds.push_back(kind);
    }
    prepared.childKinds.shrink_to_fit();
    prepared.counts.shrink_to_fit();
}

// The most kinds whose two tables live at once: from a kind's own turn to
// its last user's.
std::size_t tablesAtPeak(const std::vector<PatternKind>& kinds)
{
    const auto hasTables = [&](std::size_t x) { return kinds[x].childCount > 0 && x + 1 < kinds.size(); };
    std::vector<std::size_t> released(kinds.size(), 0);
    for (std::size_t x = 0; x < kinds.size(); ++x)
        if (hasTables(x) && kinds[x].lastUser >= 0)
            ++released[static_cast<std::size_t>(kinds[x].lastUser)];
    std::size_t live = 0, peak = 0;
    for (std::size_t x = 0; x < kinds.size(); ++x) {
        live += hasTables(x) ? 1 : 0;
        peak = std::max(peak, live);
        live -= released[x];
    }
    return peak;
}

// Levels of the layout below position 0, itself included: the children of
// one level's positions are the next level's.
std::size_t depthOf(const CountTarget& tree)
{
    std::size_t levels = 0;
    for (std::size_t begin = 0, end = tree.size() > 0 ? 1 : 0; begin < end; ++levels) {
        const std::size_t nextEnd = tree.childrenEnd(end - 1);
        begin = tree.firstChild(begin);
        end = nextEnd;
    }
    return levels;
}

// Vertices on a longest path, from the heights of the subtrees.
std::size_t longestPathSize(const CountTarget& tree)
{
    // Every child comes after its parent, so each height is set before it
    // is read; a small target's (a table's pair) are kept on the stack.
    constexpr std::size_t onStack = 256;
    i32 small[onStack];
    std::vector<i32> large(tree.size() > onStack ? tree.size() : 0);
    i32* const height = tree.size() > onStack ? large.data() : small;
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

// Steps of the 64-bit programme: per kind, every target vertex of high
// enough degree adds its neighbours to a table of the kind's states, and
// unless the kind is the root's takes out again each child that is no leaf
// and, once for each run of them, its leaves (which all have the same
// values).
u64 programmeSteps(const std::vector<PatternKind>& kinds, const CountTarget& tree)
{
    // By degree d: the sum of the degrees of at least d, and of the
    // quotients their vertices take.
    std::vector<u64> degreeSum(tree.maxDegree + 2, 0), quotientSum(tree.maxDegree + 2, 0);
    for (std::size_t i = 0; i < tree.size(); ++i) {
        u64 quotients = 0;
        bool afterLeaf = false;
        for (std::size_t c = tree.firstChild(i); c < tree.childrenEnd(i); ++c) {
            const bool leaf = tree.firstChild(c) == tree.childrenEnd(c);
            quotients += leaf && afterLeaf ? 0 : 1;
            afterLeaf = leaf;
        }
        degreeSum[tree.degree(i)] += tree.degree(i);
        quotientSum[tree.degree(i)] += quotients;
    }
    for (std::size_t d = tree.maxDegree + 1; d > 0; --d) {
        degreeSum[d - 1] += degreeSum[d];
        quotientSum[d - 1] += quotientSum[d];
    }
    u64 steps = 0;
    for (std::size_t x = 0; x < kinds.size(); ++x) {
        const PatternKind& kind = kinds[x];
        const bool isRoot = x + 1 == kinds.size();
        const std::size_t needed = std::min<std::size_t>(kind.childCount + (isRoot ? 0 : 1), tree.maxDegree + 1);
        const u64 perEdge = saturatingProduct(kind.states, kind.childKindCount + 1);
        const u64 edges = saturatingSum(degreeSum[needed], isRoot ? 0 : quotientSum[needed]);
        steps = saturatingSum(steps, saturatingSum(saturatingProduct(perEdge, edges), tree.size()));
    }
    return steps;
}

// At least programmeSteps, without a walk of the target: every vertex with
// all its neighbours and a quotient for each of its children.
u64 programmeStepsBound(const std::vector<PatternKind>& kinds, const CountTarget& tree)
{
    const u64 edges = 3 * static_cast<u64>(tree.size());
    u64 steps = 0;
    for (const PatternKind& kind : kinds) {
        const u64 perEdge = saturatingProduct(kind.states, kind.childKindCount + 1);
        steps = saturatingSum(steps, saturatingSum(saturatingProduct(perEdge, edges), tree.size()));
    }
    return steps;
}

// Bytes of the programme at its peak: a kind's two tables of eight bytes a
// target vertex live from its own turn to its last user's; besides, the
// matching table of the widest kind (and its quotient) and the values of the
// biggest vertex's neighbours.
u64 programmeBytes(const CountPattern& pattern, const CountTarget& tree)
{
    u64 states = 0, childKinds = 0;
    for (const PatternKind& kind : pattern.kinds) {
        states = std::max(states, kind.states);
        childKinds = std::max<u64>(childKinds, kind.childKindCount);
    }
    const u64 peak = pattern.tablesAtPeak;
    const u64 perTable = 2 * sizeof(u64) * tree.size();
    const u64 matching = saturatingProduct(states, 2 * sizeof(u64));
    const u64 values = saturatingProduct(childKinds, sizeof(const u64*) * tree.maxDegree);
    return saturatingSum(saturatingProduct(peak, perTable), saturatingSum(matching, values));
}

CountRefusal tooManyExactSteps(u64 figure, const CountLimits& limits, u64 digits)
{
    return {CountRefusal::Limit::ExactSteps, figure, limits.steps, 0, digits};
}

// The remainder of `value` modulo `modulus`, from the top limb down.
u64 remainder(const BigCount& value, u64 modulus)
{
    u64 rest = 0;
    for (std::size_t k = value.limbs.size(); k-- > 0;)
        rest = static_cast<u64>((static_cast<u128>(rest) << 32 | value.limbs[k]) % modulus);
    return rest;
}

u64 inverseModulo(u64 a, u64 prime)
{
    u64 result = 1, base = a % prime;
    for (u64 exponent = prime - 2; exponent != 0; exponent >>= 1) {
        if ((exponent & 1) != 0)
            result = static_cast<u64>(static_cast<u128>(result) * base % prime);
        base = static_cast<u64>(static_cast<u128>(base) * base % prime);
    }
    return result;
}

std::size_t bitLength(const BigCount& value)
{
    if (value.isZero())
        return 0;
    return 32 * value.limbs.size() - static_cast<std::size_t>(__builtin_clz(value.limbs.back()));
}

// A count that passed 64 bits: an upper bound in floating point says how
// many bits it has, and so how many primes the exact answer needs; then it is
// counted modulo each prime in turn and put together by the Chinese
// remainder theorem (Garner's way, adding one prime at a time). Every pass
// works in tables of the 64-bit pass's size.
SubstitutionCount countPastSixtyFourBits(const CountPattern& pattern, const CountTarget& target, u64 steps,
                                         const CountLimits& limits, counting::Interruption& interruption)
{
    const SubstitutionCount stopped{{}, std::nullopt, true};
    // Measured, the pass of the upper bound and one modulo a prime each take
    // about as long as the 64-bit pass; the least is one prime.
    const u64 spent = saturatingProduct(2, steps);
    if (const u64 least = saturatingSum(spent, steps); least > limits.steps)
        return {{}, tooManyExactSteps(least, limits, 0)};

    counting::UpperBound upperBound{.interruption = &interruption};
    const counting::Magnitude bound = counting::countWith(pattern, target, upperBound);
    if (interruption.interrupted)
        return stopped;
    if (upperBound.overflowed)
        return {{}, tooManyExactSteps(saturated, limits, 0)};
    // Below twice the bound.
    const auto bits = static_cast<u64>(counting::UpperBound::bits(bound)) + 1;
    const u64 digits = bits * 30103 / 100000 + 1;
    const u64 primes = bits / 61 + 1;
    const u64 figure = saturatingSum(spent, saturatingProduct(primes, steps));
    if (figure > limits.steps)
        return {{}, tooManyExactSteps(figure, limits, digits)};

    BigCount total, modulus = 1;
    for (std::size_t k = 0; bitLength(modulus) <= bits; ++k) {
        const u64 prime = counting::countingPrime(k);
        counting::Modular modular(prime, interruption);
        const u64 residue = modular.residue(counting::countWith(pattern, target, modular));
        if (interruption.interrupted)
            return stopped;
        // total + modulus * t meets the new residue and keeps the old ones.
        const u64 gap = (residue + prime - remainder(total, prime)) % prime;
        const u64 inverse = inverseModulo(remainder(modulus, prime), prime);
        const u64 t = static_cast<u64>(static_cast<u128>(gap) * inverse % prime);
        total += modulus * BigCount(t);
        modulus *= BigCount(prime);
    }
    return {std::move(total), std::nullopt};
}

} // namespace

CountPattern prepareCountPattern(const Graph& pattern)
{
    CountPattern prepared;
    prepared.vertexCount = pattern.vertexCount;
    if (pattern.vertexCount < 1)
        return prepared;
    prepared.maxDegree = maxDegree(pattern);
    const std::vector<i32> path = longestPath(pattern);
    prepared.longestPath = path.size();
    // Rooted at a centre, the kinds are fewest; a small pattern is rooted
    // where its passes cost least, which for a chain is an end: its kinds
    // then each have children of one kind.
    const i32 centre = path[path.size() / 2];
    KindFinder finder(pattern);
    finder.find(pattern.vertexCount <= rootsWeighed ? cheapestRoot(pattern, centre) : centre);
    addKinds(prepared, finder.table());
    prepared.tablesAtPeak = tablesAtPeak(prepared.kinds);
    return prepared;
}

namespace {

// Breadth first from the graph's own root, whose runs hang from it (each
// vertex's parent first, as rooting leaves them): nothing to mark, and the
// runs asked for some steps before they are read. False, with `tree` to be
// thrown away, when a run does not start with the parent it was reached from.
bool breadthFirstFromRoot(const Graph& target, CountTarget& tree)
{
    const i32 root = target.root;
    if (root < 1 || root > target.vertexCount)
        return false;
    const auto n = tree.size();
    std::vector<i32> order;
    order.reserve(n);
    order.push_back(root);
    std::size_t parentAt = 0; // the position whose children hold `head`
    for (std::size_t head = 0; head < order.size(); ++head) {
        if (head + indexAhead < order.size())
            fetchRunIndex(target, order[head + indexAhead]);
        if (head + runAhead < order.size())
            fetchRun(target, order[head + runAhead]);
        const i32 v = order[head];
        tree.childStart.push_back(static_cast<i32>(order.size()));
        auto run = target.run(v);
        tree.maxDegree = std::max(tree.maxDegree, run.size());
        if (head > 0) {
            while (static_cast<std::size_t>(tree.childStart[parentAt + 1]) <= head)
                ++parentAt;
            if (run.empty() || run.front() != order[parentAt])
                return false;
            run = run.subspan(1);
        }
        if (order.size() + run.size() > n)
            return false;
        order.insert(order.end(), run.begin(), run.end());
    }
    tree.childStart.push_back(static_cast<i32>(order.size()));
    return order.size() == n;
}

// The same from vertex 1 for a graph in any rooting: in a tree the one
// neighbour already reached is the vertex a vertex was reached from, so
// that is the one left out.
void breadthFirstFromVertexOne(const Graph& target, CountTarget& tree)
{
    const auto n = tree.size();
    tree.childStart.clear();
    tree.maxDegree = 0;
    std::vector<i32> order, from;
    order.reserve(n);
    from.reserve(n);
    order.push_back(1);
    from.push_back(0);
    for (std::size_t head = 0; head < order.size(); ++head) {
        if (head + indexAhead < order.size())
            fetchRunIndex(target, order[head + indexAhead]);
        if (head + runAhead < order.size())
            fetchRun(target, order[head + runAhead]);
        tree.childStart.push_back(static_cast<i32>(order.size()));
        const auto run = target.run(order[head]);
        tree.maxDegree = std::max(tree.maxDegree, run.size());
        bool fromLeft = from[head] == 0;
        for (i32 w : run) {
            if (w == from[head] && !fromLeft) {
                fromLeft = true;
            } else if (order.size() < n) {
                order.push_back(w);
                from.push_back(order[head]);
            }
        }
    }
    tree.childStart.push_back(static_cast<i32>(order.size()));
}

} // namespace

CountTarget prepareCountTarget(const Graph& target)
{
    CountTarget tree;
    const auto n = static_cast<std::size_t>(std::max(target.vertexCount, 0));
    tree.vertexCount = static_cast<i32>(n);
    if (n == 0)
        return tree;
    tree.childStart.reserve(n + 1);
    if (!breadthFirstFromRoot(target, tree))
        breadthFirstFromVertexOne(target, tree);
    tree.depth = depthOf(tree);
    if (n <= CountTarget::longestPathKept)
        tree.longestPath = longestPathSize(tree);
    return tree;
}

CountTarget prepareCountTarget(const Graph& target, std::span<const i32> walked)
{
    CountTarget tree;
    const std::size_t n = walked.size();
    tree.vertexCount = static_cast<i32>(n);
    if (n == 0)
        return tree;
    tree.childStart.reserve(n + 1);
    std::size_t next = 1;
    for (std::size_t k = 0; k < n; ++k) {
        if (k + indexAhead < n)
            fetchRunIndex(target, walked[k + indexAhead]);
        tree.childStart.push_back(static_cast<i32>(next));
        const std::size_t degree = target.run(walked[k]).size();
        tree.maxDegree = std::max(tree.maxDegree, degree);
        next += degree - (k > 0 ? 1 : 0);
    }
    tree.childStart.push_back(static_cast<i32>(n));
    tree.depth = depthOf(tree);
    if (n <= CountTarget::longestPathKept)
        tree.longestPath = longestPathSize(tree);
    return tree;
}

SubstitutionCount countSubstitutions(const CountPattern& pattern, const CountTarget& target, const CountLimits& limits,
                                     const std::function<bool()>& stopRequested)
{
    const i32 p = pattern.vertexCount;
    const i32 t = target.vertexCount;
    // Cheap cases without any programme: too big, too wide or too long to
    // fit, or a chain into a chain, which fits at every position from
    // either end.
    // The target's longest path is worked out only when the walk's depth
    // does not settle it.
    if (p < 1 || p > t || pattern.maxDegree > target.maxDegree
        || (pattern.longestPath > target.depth
            && pattern.longestPath > (target.longestPath > 0 ? target.longestPath : longestPathSize(target))))
        return {};
    if (p >= 2 && pattern.maxDegree <= 2 && target.maxDegree <= 2)
        return {BigCount(2 * static_cast<u64>(t - p + 1)), std::nullopt};

    const std::vector<PatternKind>& kinds = pattern.kinds;
    const auto widest = std::max_element(kinds.begin(), kinds.end(), [](const PatternKind& a, const PatternKind& b) {
        return a.states < b.states;
    });
    if (widest->states > limits.statesPerVertex)
        return {{}, CountRefusal{CountRefusal::Limit::StatesPerVertex, widest->states, limits.statesPerVertex,
                                 widest->vertex}};
    if (const u64 bytes = programmeBytes(pattern, target); bytes > limits.bytes)
        return {{}, CountRefusal{CountRefusal::Limit::Bytes, bytes, limits.bytes}};
    // The steps are counted exactly only when a bound does not settle it.
    std::optional<u64> steps;
    if (programmeStepsBound(kinds, target) > limits.steps) {
        steps = programmeSteps(kinds, target);
        if (*steps > limits.steps)
            return {{}, CountRefusal{CountRefusal::Limit::Steps, *steps, limits.steps}};
    }

    counting::Interruption interruption{&stopRequested};
    counting::Wide64 wide{.interruption = &interruption};
    const u64 total = counting::countWith(pattern, target, wide);
    if (interruption.interrupted)
        return {{}, std::nullopt, true};
    if (!wide.overflowed)
        return {BigCount(total), std::nullopt};
    return countPastSixtyFourBits(pattern, target, steps ? *steps : programmeSteps(kinds, target), limits,
                                  interruption);
}

SubstitutionCount countSubstitutions(const Graph& pattern, const Graph& target, const CountLimits& limits,
                                     const std::function<bool()>& stopRequested)
{
    if (pattern.vertexCount < 1 || pattern.vertexCount > target.vertexCount)
        return {};
    return countSubstitutions(prepareCountPattern(pattern), prepareCountTarget(target), limits, stopRequested);
}

} // namespace qm
