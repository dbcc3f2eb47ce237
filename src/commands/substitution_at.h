#pragma once
#include "core/graph.h"

#include <cstdint>
#include <stop_token>
#include <vector>

namespace qm {

// One substitution of a comparison, found without a report.
struct FoundSubstitution {
    // Pattern vertex k is mapped to target vertex mapping[k - 1]; empty
    // when the comparison has fewer substitutions than asked for.
    std::vector<i32> mapping;
    // How many were found: the number asked for, or all there are.
    std::int64_t found = 0;
    // A stop was requested first.
    bool stopped = false;
};

// The substitution numbered `number` (from 1) in the report a comparison of
// `pattern` into `target` writes, both graphs rooted as that comparison
// would start from them: the search runs as the comparison's and ends at
// that substitution. Both must be accepted trees, rooted at least once; the
// search re-roots both as a comparison does. Throws std::bad_alloc or
// OutOfMemory when memory runs out. `stop` ends the search wherever it is.
FoundSubstitution findSubstitution(Graph& pattern, Graph& target, std::int64_t number,
                                   const std::stop_token& stop = {});

} // namespace qm
