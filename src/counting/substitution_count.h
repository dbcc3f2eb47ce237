#pragma once
#include "core/big_count.h"
#include "core/graph.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace qm {

// How much work the count takes on before it refuses.
struct CountLimits {
    // States of the programme that matches one pattern vertex's children to
    // a target vertex's neighbours: the product, over the shapes of its
    // children, of (children of that shape + 1).
    std::uint64_t statesPerVertex = std::uint64_t{1} << 20;
    // Steps of the whole programme, a few nanoseconds each: this many take
    // about ten minutes.
    std::uint64_t steps = std::uint64_t{1} << 38;
    // Memory of the programme's tables: two 64-bit numbers per target vertex
    // for each pattern kind still needed.
    std::uint64_t bytes = std::uint64_t{4} << 30;
};

// What made the count refuse, with the figure that passed its limit.
struct CountRefusal {
    // All but ExactSteps are known before the count starts; a count that
    // passes 64 bits is redone exactly, and ExactSteps stops that pass once
    // its work passes the step limit.
    enum class Limit { StatesPerVertex, Bytes, Steps, ExactSteps };
    Limit limit = Limit::Steps;
    std::uint64_t figure = 0;
    std::uint64_t allowed = 0;
    // StatesPerVertex: a pattern vertex that needs that many states.
    i32 patternVertex = 0;
};

struct SubstitutionCount {
    BigCount substitutions; // exact, unless refused or stopped
    std::optional<CountRefusal> refusal;
    // The caller asked the count to stop before it had finished.
    bool stopped = false;
};

// The number of substitutions a comparison of `pattern` into `target` finds:
// the embeddings of the one tree in the other, i.e. the injective maps of
// the pattern's vertices to the target's that send every edge to an edge.
// Both graphs must be accepted trees; their rooting is neither used nor
// changed. A dynamic programme over the target's directed edges, about
// linear in the target times a factor of the pattern's shape; when the
// limits say it would take too long it refuses, before it starts where it
// can. `stopRequested`, when given, is asked often (between target vertices
// and between the neighbours of a big one), and a true answer ends the count
// at once with `stopped` set.
SubstitutionCount countSubstitutions(const Graph& pattern, const Graph& target, const CountLimits& limits = {},
                                     const std::function<bool()>& stopRequested = {});

} // namespace qm
