#include "final_rooting.h"

#include "fetch_ahead.h"

#include <algorithm>
#include <utility>

namespace qm {

namespace {

std::size_t at(i32 v) { return static_cast<std::size_t>(v); }

// Children by their latest root, those without one in their order: a
// stable sort, by insertion for the few children most vertices have.
void orderByLatest(std::vector<std::pair<i32, i32>>& stamped)
{
    const auto later = [](const auto& a, const auto& b) { return a.first > b.first; };
    if (stamped.size() <= 16) {
        for (std::size_t a = 1; a < stamped.size(); ++a)
            for (std::size_t b = a; b > 0 && later(stamped[b], stamped[b - 1]); --b)
                std::swap(stamped[b], stamped[b - 1]);
    } else {
        std::stable_sort(stamped.begin(), stamped.end(), later);
    }
}

} // namespace

RootingsFrom rootingsFrom(const Graph& tree, i32 root, i32 lastRoot, i32 minDegree)
{
    RootingsFrom from;
    const i32 n = tree.listsRead();
    if (root < 1 || root > n)
        return from;

    // Breadth first over the runs as they stand: in a tree, a vertex's
    // children are its neighbours but the one it was reached from, so no
    // table of vertices seen is read. Everything after is kept by place, so
    // the passes below read their tables in order and touch each vertex's
    // own record once.
    from.order.reserve(at(n));
    from.childStart.reserve(at(n) + 1);
    from.parentAt.reserve(at(n));
    from.order.push_back(root);
    from.parentAt.push_back(-1);
    for (std::size_t i = 0; i < from.order.size(); ++i) {
        if (i + indexAhead < from.order.size())
            fetchRunIndex(tree, from.order[i + indexAhead]);
        if (i + runAhead < from.order.size())
            fetchRun(tree, from.order[i + runAhead]);
        from.childStart.push_back(static_cast<i32>(from.order.size()));
        const i32 parent = i == 0 ? 0 : from.order[at(from.parentAt[i])];
        for (i32 u : tree.run(from.order[i]))
            if (u != parent) {
                from.order.push_back(u);
                from.parentAt.push_back(static_cast<i32>(i));
            }
    }
    from.childStart.push_back(static_cast<i32>(from.order.size()));

    // Children first: roots are taken in increasing order, so the latest in
    // a part is its largest.
    from.latest.resize(from.order.size());
    from.height.resize(from.order.size());
    for (std::size_t i = from.order.size(); i-- > 0;) {
        if (i >= indexAhead)
            fetchRunIndex(tree, from.order[i - indexAhead]);
        const i32 v = from.order[i];
        i32 newest = v <= lastRoot && static_cast<i32>(tree.run(v).size()) >= minDegree ? v : 0;
        i32 tallest = 0;
        for (auto c = at(from.childStart[i]); c < at(from.childStart[i + 1]); ++c) {
            newest = std::max(newest, from.latest[c]);
            tallest = std::max(tallest, from.height[c]);
        }
        from.latest[i] = newest;
        from.height[i] = tallest + 1;
    }
    return from;
}

void RootingsFrom::children(i32 i, std::vector<i32>& out) const
{
    std::vector<std::pair<i32, i32>>& stamped = stamped_;
    stamped.clear();
    for (auto c = at(childStart[at(i)]); c < at(childStart[at(i) + 1]); ++c)
        stamped.emplace_back(latest[c], static_cast<i32>(c));
    orderByLatest(stamped);
    out.clear();
    for (const auto& [stamp, place] : stamped)
        out.push_back(place);
}

void rootAfterRootings(Graph& tree, i32 lastRoot, i32 minDegree)
{
    releaseLevels(tree);
    const RootingsFrom from = rootingsFrom(tree, lastRoot, lastRoot, minDegree);
    if (from.order.empty())
        return;
    // Each run: the parent (towards lastRoot, the latest root of all), then
    // the children in the order the roots behind them give.
    std::vector<i32> level(from.order.size(), 0), children;
    for (std::size_t i = 0; i < from.order.size(); ++i) {
        if (i + indexAhead < from.order.size())
            fetchRunIndex(tree, from.order[i + indexAhead]);
        if (i + runAhead < from.order.size()) {
            fetchRun(tree, from.order[i + runAhead]);
            __builtin_prefetch(tree.vertices.data() + from.order[i + runAhead] - 1, 1);
        }
        const i32 v = from.order[i];
        auto run = tree.run(v);
        std::size_t k = 0;
        if (const i32 p = from.parentAt[i]; p >= 0) {
            level[i] = level[at(p)] + 1;
            run[k++] = from.order[at(p)];
        }
        from.children(static_cast<i32>(i), children);
        for (i32 c : children)
            run[k++] = from.order[at(c)];
        tree.vertex(v) = {level[i], from.height[i], static_cast<i32>(run.size())};
    }
    tree.root = lastRoot;
}

} // namespace qm
