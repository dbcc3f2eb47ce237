#pragma once
#include "core/big_count.h"
#include "core/graph.h"
#include "counting/substitution_count.h"

#include <functional>
#include <string>

namespace qm {

// What the count of one pattern in one target comes to, as every front end
// tells it.
struct PairCount {
    BigCount substitutions; // exact, unless refused or stopped
    // Why the count was refused ("cannot count: ..."); empty when it was not.
    std::string refusal;
    // `stopRequested` said yes before the count had finished.
    bool stopped = false;
};

// The number of substitutions a comparison of `pattern` into `target` would
// write, without the search and without a report: both accepted trees, the
// pattern no bigger than the target (text::patternLarger says why not).
// Refused before it starts when the programme would be too large, in the
// words of countRefusalText. `stopRequested` is asked often and may be asked
// from the counting thread only.
PairCount countPair(const Graph& pattern, const Graph& target, const std::function<bool()>& stopRequested = {});
// The same for a pattern and target prepared already.
PairCount countPair(const CountPattern& pattern, const CountTarget& target,
                    const std::function<bool()>& stopRequested = {});

// The sentence a refused count is told in, with the figure that passed its
// limit.
std::string countRefusalText(const CountRefusal& refusal);

} // namespace qm
