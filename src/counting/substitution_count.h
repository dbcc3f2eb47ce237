#pragma once
#include "core/big_count.h"
#include "core/graph.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <vector>

namespace qm {

// How much work the count takes on before it refuses.
struct CountLimits {
    // States of the programme that matches one pattern vertex's children to
    // a target vertex's neighbours: the product, over the shapes of its
    // children, of (children of that shape + 1).
    std::uint64_t statesPerVertex = std::uint64_t{1} << 20;
    // Steps of the whole count, every pass included, a few nanoseconds each:
    // this many take about ten minutes.
    std::uint64_t steps = std::uint64_t{1} << 38;
    // Memory of the programme's tables: two 64-bit numbers per target vertex
    // for each pattern kind still needed. Every pass, the exact one
    // included, works in tables of that size.
    std::uint64_t bytes = std::uint64_t{4} << 30;
};

// What made the count refuse, with the figure that passed its limit. Every
// refusal comes before the work it refuses starts.
struct CountRefusal {
    // StatesPerVertex, Bytes and Steps are known before the count starts. A
    // count that passes 64 bits is counted again exactly, once modulo each of
    // as many primes as its size needs; ExactSteps refuses that before it
    // begins, when the passes would take more than the step limit in all.
    enum class Limit { StatesPerVertex, Bytes, Steps, ExactSteps };
    Limit limit = Limit::Steps;
    std::uint64_t figure = 0;
    std::uint64_t allowed = 0;
    // StatesPerVertex: a pattern vertex that needs that many states.
    i32 patternVertex = 0;
    // ExactSteps: at most this many decimal digits of the number (0 when the
    // work was too much even to find that out).
    std::uint64_t digits = 0;
};

struct SubstitutionCount {
    BigCount substitutions; // exact, unless refused or stopped
    std::optional<CountRefusal> refusal;
    // The caller asked the count to stop before it had finished.
    bool stopped = false;
};

// The shape of a rooted pattern subtree. Every vertex of one kind has the
// same number of embeddings at every place of the target, so the programme
// works per kind, not per vertex.
struct PatternKind {
    std::uint64_t states = 1; // product of (count + 1) over its child kinds, saturated
    std::uint32_t childCount = 0;
    // Its child kinds (distinct, all earlier kinds) and how many children
    // of each it has stand at first .. first + childKindCount - 1 of the
    // pattern's lists.
    std::uint32_t first = 0;
    std::uint32_t childKindCount = 0;
    i32 vertex = 0;    // one pattern vertex of this kind
    i32 lastUser = -1; // the last kind with children of this kind
};

// A pattern made ready for counting, once for any number of targets.
struct CountPattern {
    i32 vertexCount = 0;
    std::size_t maxDegree = 0;
    std::size_t longestPath = 0; // vertices on a longest path
    // Rooted at a centre, so with as few levels and kinds as it can have:
    // each kind after the kinds of its children, the root's own last.
    std::vector<PatternKind> kinds;
    std::vector<i32> childKinds;
    std::vector<i32> counts;
    // The most kinds whose tables the programme holds at once.
    std::size_t tablesAtPeak = 0;

    std::span<const i32> childKindsOf(const PatternKind& kind) const
    {
        return {childKinds.data() + kind.first, kind.childKindCount};
    }
    std::span<const i32> countsOf(const PatternKind& kind) const
    {
        return {counts.data() + kind.first, kind.childKindCount};
    }
};

// A target made ready for counting, once for any number of patterns: rooted
// at the graph's root (vertex 1 when its runs are not hung from one) and
// renumbered 0, 1, ... in breadth-first order, so that every
// vertex's children are consecutive (those of i are childStart[i] ..
// childStart[i + 1] - 1) and reading them is a sequential scan.
struct CountTarget {
    i32 vertexCount = 0;
    std::size_t maxDegree = 0;
    // Levels below position 0, itself included: vertices on the longest path
    // from it, so at most the longest path's.
    std::size_t depth = 0;
    // Vertices on a longest path, worked out beforehand for a small target
    // (a table counts many patterns into it); 0 for a big one, whose count
    // works it out when the depth does not settle whether a pattern fits.
    std::size_t longestPath = 0;
    static constexpr std::size_t longestPathKept = std::size_t{1} << 16;
    std::vector<i32> childStart;

    std::size_t size() const { return static_cast<std::size_t>(vertexCount); }
    std::size_t firstChild(std::size_t i) const { return static_cast<std::size_t>(childStart[i]); }
    std::size_t childrenEnd(std::size_t i) const { return static_cast<std::size_t>(childStart[i + 1]); }
    std::size_t degree(std::size_t i) const { return childrenEnd(i) - firstChild(i) + (i > 0 ? 1 : 0); }
};

// Both need an accepted tree (an empty graph gives an empty record, into which
// nothing fits and which fits nowhere); its rooting is never changed, and
// only the target's is used, to walk it faster. Linear in the graph, the
// pattern's kinds up to a logarithm.
CountPattern prepareCountPattern(const Graph& pattern);
CountTarget prepareCountTarget(const Graph& target);
// The same from a breadth-first walk of the target already made (every
// vertex once, each vertex's children, in run order, after it, and after
// every vertex walked before it): only the runs' sizes are read again.
CountTarget prepareCountTarget(const Graph& target, std::span<const i32> walked);

// The number of substitutions a comparison of the pattern into the target
// finds: the embeddings of the one tree in the other, i.e. the injective maps
// of the pattern's vertices to the target's that send every edge to an edge.
// A dynamic programme over the target's directed edges, about linear in the
// target times a factor of the pattern's shape; when the limits say it would
// take too long it refuses before it starts. `stopRequested`, when given, is
// asked often (between target vertices and between the neighbours of a big
// one), and a true answer ends the count at once with `stopped` set. Reads
// its arguments only, so one pattern and one target may be counted on any
// number of threads at once.
SubstitutionCount countSubstitutions(const CountPattern& pattern, const CountTarget& target,
                                     const CountLimits& limits = {},
                                     const std::function<bool()>& stopRequested = {});

// The same for two accepted trees, prepared for this one count.
SubstitutionCount countSubstitutions(const Graph& pattern, const Graph& target, const CountLimits& limits = {},
                                     const std::function<bool()>& stopRequested = {});

} // namespace qm
