#include "root_reach.h"

#include <utility>

namespace qm {

std::optional<RootReach> rootReach(const Graph& tree, i32 minDegree, std::span<const i32> rowSizes,
                                   const std::function<bool()>& stopRequested)
{
    const auto n = static_cast<std::size_t>(tree.listsRead());
    const auto depth = static_cast<i32>(rowSizes.size());
    const auto at = [](i32 v) { return static_cast<std::size_t>(v - 1); };
    const auto parentOf = [&](i32 v) { return v == tree.root ? 0 : tree.run(v).front(); };

    // By vertex, for the distance d being counted: below[d-1], below[d-2]
    // (vertices that far down its own subtree), around[d-1] (that far in
    // all directions), and the sums over 1 .. d.
    std::vector<i32> belowLast(n, 1), belowBefore(n, 0), belowNew(n), aroundLast(n, 1), aroundNew(n);
    std::vector<i32> reach(n, 0);
    std::vector<std::uint8_t> wide(n, 1);
    RootReach result;
    result.tall.assign(n);
    for (i32 d = 1; d <= depth; ++d) {
        if (stopRequested && stopRequested())
            return std::nullopt;
        std::fill(belowNew.begin(), belowNew.end(), 0);
        for (i32 v = 1; v <= static_cast<i32>(n); ++v)
            if (const i32 p = parentOf(v); p != 0)
                belowNew[at(p)] += belowLast[at(v)];
        for (i32 v = 1; v <= static_cast<i32>(n); ++v) {
            const i32 p = parentOf(v);
            const i32 beyondParent = p == 0 ? 0 : d == 1 ? 1 : aroundLast[at(p)] - belowBefore[at(v)];
            const i32 around = belowNew[at(v)] + beyondParent;
            aroundNew[at(v)] = around;
            reach[at(v)] += around;
            if (d < depth && around < rowSizes[static_cast<std::size_t>(d)])
                wide[at(v)] = 0;
            if (d == depth - 1 && around > 0)
                result.tall.set(at(v));
        }
        std::swap(belowBefore, belowLast);
        std::swap(belowLast, belowNew);
        std::swap(aroundLast, aroundNew);
    }
    if (depth <= 1)
        for (std::size_t k = 0; k < n; ++k)
            result.tall.set(k);

    result.accepted.assign(n);
    for (i32 v = 1; v <= static_cast<i32>(n); ++v)
        if (tree.vertex(v).degree >= minDegree && result.tall.test(at(v)) && wide[at(v)] != 0) {
            result.accepted.set(at(v));
            result.reach.push_back(reach[at(v)]);
        }
    return result;
}

} // namespace qm
