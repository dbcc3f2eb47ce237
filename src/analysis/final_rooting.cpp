#include "final_rooting.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace qm {

void rootAfterRootings(Graph& tree, i32 lastRoot, i32 minDegree)
{
    releaseLevels(tree);
    const i32 n = tree.listsRead();
    if (lastRoot < 1 || lastRoot > n)
        return;
    const auto at = [](i32 v) { return static_cast<std::size_t>(v); };

    // Breadth first from lastRoot over the runs as they stand. Everything
    // after is kept by place in that order, where each vertex's children
    // stand together (those of place i at childStart[i] ..
    // childStart[i + 1]), so the passes below read their tables in order
    // and touch each vertex's own record once.
    std::vector<i32> order, childStart, parentAt;
    order.reserve(at(n));
    childStart.reserve(at(n) + 1);
    parentAt.reserve(at(n));
    std::vector<std::uint8_t> seen(at(n) + 1, 0);
    seen[at(lastRoot)] = 1;
    order.push_back(lastRoot);
    parentAt.push_back(-1);
    for (std::size_t i = 0; i < order.size(); ++i) {
        childStart.push_back(static_cast<i32>(order.size()));
        for (i32 u : tree.run(order[i]))
            if (seen[at(u)] == 0) {
                seen[at(u)] = 1;
                order.push_back(u);
                parentAt.push_back(static_cast<i32>(i));
            }
    }
    childStart.push_back(static_cast<i32>(order.size()));
    std::vector<std::uint8_t>().swap(seen);

    // By place, children first: the latest root in the vertex's part of the
    // tree (roots are taken in increasing order, so the largest), and its
    // height.
    std::vector<i32> latest(order.size()), height(order.size());
    for (std::size_t i = order.size(); i-- > 0;) {
        const i32 v = order[i];
        i32 newest = v <= lastRoot && static_cast<i32>(tree.run(v).size()) >= minDegree ? v : 0;
        i32 tallest = 0;
        for (auto c = at(childStart[i]); c < at(childStart[i + 1]); ++c) {
            newest = std::max(newest, latest[c]);
            tallest = std::max(tallest, height[c]);
        }
        latest[i] = newest;
        height[i] = tallest + 1;
    }

    // Each run: the parent (towards lastRoot, the latest root of all), then
    // the children by their latest root, those without one in their order.
    std::vector<i32> level(order.size(), 0);
    std::vector<std::pair<i32, i32>> stamped;
    const auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
    for (std::size_t i = 0; i < order.size(); ++i) {
        const i32 v = order[i];
        stamped.clear();
        for (auto c = at(childStart[i]); c < at(childStart[i + 1]); ++c)
            stamped.emplace_back(latest[c], order[c]);
        if (stamped.size() <= 16) {
            for (std::size_t a = 1; a < stamped.size(); ++a)
                for (std::size_t b = a; b > 0 && later(stamped[b], stamped[b - 1]); --b)
                    std::swap(stamped[b], stamped[b - 1]);
        } else {
            std::stable_sort(stamped.begin(), stamped.end(), later);
        }
        auto run = tree.run(v);
        std::size_t k = 0;
        if (parentAt[i] >= 0) {
            level[i] = level[at(parentAt[i])] + 1;
            run[k++] = order[at(parentAt[i])];
        }
        for (const auto& [stamp, u] : stamped)
            run[k++] = u;
        tree.vertex(v) = {level[i], height[i], static_cast<i32>(run.size())};
    }
    tree.root = lastRoot;
}

} // namespace qm
