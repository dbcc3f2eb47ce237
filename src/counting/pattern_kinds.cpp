#include "pattern_kinds.h"

#include <algorithm>
#include <map>

namespace qm {

PatternKinds patternKinds(const Graph& pattern)
{
    PatternKinds result;
    const auto n = static_cast<std::size_t>(pattern.listsRead());
    result.kindOf.assign(n, -1);
    if (pattern.root < 1 || static_cast<std::size_t>(pattern.root) > n)
        return result;

    std::vector<i32> order{pattern.root};
    order.reserve(n);
    for (std::size_t head = 0; head < order.size(); ++head)
        for (i32 c : pattern.children(order[head]))
            order.push_back(c);

    std::map<std::vector<i32>, i32> known;
    std::vector<i32> children;
    for (auto v = order.rbegin(); v != order.rend(); ++v) {
        children.clear();
        for (i32 c : pattern.children(*v))
            children.push_back(result.kindOf[static_cast<std::size_t>(c - 1)]);
        std::sort(children.begin(), children.end());
        const auto [entry, added] = known.try_emplace(children, static_cast<i32>(result.kinds.size()));
        if (added) {
            SubtreeKind kind;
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
        result.kindOf[static_cast<std::size_t>(*v - 1)] = entry->second;
    }
    result.rootKind = result.kindOf[static_cast<std::size_t>(pattern.root - 1)];
    return result;
}

} // namespace qm
