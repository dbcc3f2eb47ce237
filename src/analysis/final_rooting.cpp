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

    // Breadth first from lastRoot over the runs as they stand.
    std::vector<i32> parent(at(n) + 1, -1), order;
    order.reserve(at(n));
    parent[at(lastRoot)] = 0;
    order.push_back(lastRoot);
    for (std::size_t head = 0; head < order.size(); ++head) {
        const i32 v = order[head];
        for (i32 u : tree.run(v))
            if (parent[at(u)] < 0) {
                parent[at(u)] = v;
                order.push_back(u);
            }
    }

    // By vertex: the latest root in its part of the tree (roots are taken in
    // increasing order, so the largest), then its height.
    std::vector<i32> latest(at(n) + 1, 0);
    for (auto v = order.rbegin(); v != order.rend(); ++v) {
        const bool rooted = *v <= lastRoot && tree.vertex(*v).degree >= minDegree;
        latest[at(*v)] = std::max(latest[at(*v)], rooted ? *v : 0);
        i32 height = 0;
        for (i32 u : tree.run(*v))
            if (u != parent[at(*v)])
                height = std::max(height, tree.vertex(u).height);
        tree.vertex(*v).height = height + 1;
        if (const i32 p = parent[at(*v)]; p != 0)
            latest[at(p)] = std::max(latest[at(p)], latest[at(*v)]);
    }

    // Each run: the parent (towards lastRoot, the latest root of all), then
    // the children by their latest root, those without one in their order.
    std::vector<std::pair<i32, i32>> stamped;
    const auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
    for (i32 v : order) {
        const i32 p = parent[at(v)];
        auto run = tree.run(v);
        stamped.clear();
        for (i32 u : run)
            if (u != p)
                stamped.emplace_back(latest[at(u)], u);
        if (stamped.size() <= 16) {
            for (std::size_t i = 1; i < stamped.size(); ++i)
                for (std::size_t j = i; j > 0 && later(stamped[j], stamped[j - 1]); --j)
                    std::swap(stamped[j], stamped[j - 1]);
        } else {
            std::stable_sort(stamped.begin(), stamped.end(), later);
        }
        std::size_t k = 0;
        if (p != 0)
            run[k++] = p;
        for (const auto& [stamp, u] : stamped)
            run[k++] = u;
        Vertex& record = tree.vertex(v);
        record.degree = static_cast<i32>(run.size());
        record.level = p == 0 ? 0 : tree.vertex(p).level + 1;
    }
    tree.root = lastRoot;
}

} // namespace qm
