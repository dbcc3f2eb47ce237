#include "pattern_kinds.h"

#include <algorithm>
#include <map>

namespace qm {

PatternKinds patternKinds(const Graph& pattern, i32 root)
{
    PatternKinds result;
    const auto n = static_cast<std::size_t>(pattern.listsRead());
    result.kindOf.assign(n, -1);
    if (root < 1 || static_cast<std::size_t>(root) > n)
        return result;
    const auto at = [](i32 v) { return static_cast<std::size_t>(v - 1); };

    // Breadth first from the root: each vertex after its parent.
    std::vector<i32> order{root}, parent(n, -1);
    order.reserve(n);
    parent[at(root)] = 0;
    for (std::size_t head = 0; head < order.size(); ++head)
        for (i32 w : pattern.run(order[head]))
            if (parent[at(w)] < 0) {
                parent[at(w)] = order[head];
                order.push_back(w);
            }

    std::vector<std::vector<i32>> childKinds(n);
    std::map<std::vector<i32>, i32> known;
    for (auto v = order.rbegin(); v != order.rend(); ++v) {
        std::vector<i32> children = std::move(childKinds[at(*v)]);
        std::sort(children.begin(), children.end());
        const auto [entry, added] = known.try_emplace(children, static_cast<i32>(result.kinds.size()));
        if (added) {
            SubtreeKind kind;
            kind.vertex = *v;
            kind.childCount = static_cast<i32>(children.size());
            for (std::size_t k = 0; k < children.size();) {
                std::size_t end = k;
                while (end < children.size() && children[end] == children[k])
                    ++end;
                kind.childKinds.push_back(children[k]);
                kind.counts.push_back(static_cast<i32>(end - k));
                kind.height = std::max(kind.height, result.kinds[static_cast<std::size_t>(children[k])].height + 1);
                k = end;
            }
            result.kinds.push_back(std::move(kind));
        }
        result.kindOf[at(*v)] = entry->second;
        if (const i32 p = parent[at(*v)]; p != 0)
            childKinds[at(p)].push_back(entry->second);
    }
    result.rootKind = result.kindOf[at(root)];
    return result;
}

} // namespace qm
