#include "undirected.h"

#include <algorithm>
#include <cstdint>
#include <vector>

namespace qm {

bool listsAgreeBothWays(const Graph& graph)
{
    // Every edge {v, w} with v < w as seen from v and as seen from w.
    std::vector<std::uint64_t> fromLower, fromUpper;
    const i32 listed = graph.listsRead();
    for (i32 v = 1; v <= listed; ++v)
        for (const i32 w : graph.run(v)) {
            if (w > listed)
                return false; // w's list was never read, so w names nobody
            const auto pair = (std::uint64_t(std::min(v, w)) << 32) | std::uint32_t(std::max(v, w));
            if (v < w)
                fromLower.push_back(pair);
            else if (v > w)
                fromUpper.push_back(pair);
        }
    if (fromLower.size() != fromUpper.size())
        return false;
    std::sort(fromLower.begin(), fromLower.end());
    std::sort(fromUpper.begin(), fromUpper.end());
    return fromLower == fromUpper;
}

} // namespace qm
