#include "root_reach.h"

#include <utility>

namespace qm {

std::optional<RootReach> rootReach(const Graph& tree, i32 minDegree, std::span<const i32> rowSizes,
                                   const std::stop_token& stop)
{
    const auto n = static_cast<std::size_t>(tree.listsRead());
    const auto depth = static_cast<i32>(rowSizes.size());
    const auto at = [](i32 v) { return static_cast<std::size_t>(v - 1); };
    const auto parentOf = [&](i32 v) { return v == tree.root ? 0 : tree.run(v).front(); };

    // By vertex, for the distance d being counted: below[d-1], below[d-2]
    // (vertices that far down its own subtree), around[d-1] (that far in
    // all directions), and the sum over 1 .. d, or -1 once a level was too
    // narrow.
    std::vector<i32> belowLast(n, 1), belowBefore(n, 0), around(n, 1), beyond(n), reach(n, 0);
    RootReach result;
    result.tall.assign(n);
    for (i32 d = 1; d <= depth; ++d) {
        if (stop.stop_requested())
            return std::nullopt;
        // Across the parent first, while around still holds d - 1 ...
        for (i32 v = 1; v <= static_cast<i32>(n); ++v) {
            const i32 p = parentOf(v);
            beyond[at(v)] = p == 0 ? 0 : d == 1 ? 1 : around[at(p)] - belowBefore[at(v)];
        }
        // ... then below, into the buffer of d - 2.
        std::vector<i32>& below = belowBefore;
        std::fill(below.begin(), below.end(), 0);
        for (i32 v = 1; v <= static_cast<i32>(n); ++v)
            if (const i32 p = parentOf(v); p != 0)
                below[at(p)] += belowLast[at(v)];
        for (std::size_t k = 0; k < n; ++k) {
            around[k] = below[k] + beyond[k];
            if (reach[k] >= 0)
                reach[k] = d < depth && around[k] < rowSizes[static_cast<std::size_t>(d)] ? -1 : reach[k] + around[k];
            if (d == depth - 1 && around[k] > 0)
                result.tall.set(k);
        }
        std::swap(belowBefore, belowLast);
    }
    if (depth <= 1)
        for (std::size_t k = 0; k < n; ++k)
            result.tall.set(k);

    result.accepted.assign(n);
    for (i32 v = 1; v <= static_cast<i32>(n); ++v)
        if (tree.vertex(v).degree >= minDegree && result.tall.test(at(v)) && reach[at(v)] >= 0) {
            result.accepted.set(at(v));
            result.reach.push_back(reach[at(v)]);
        }
    return result;
}

} // namespace qm
