#include "parent_jars.h"

namespace qm {

namespace {

std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }

void buildSparseTable(ParentJars& jars, const std::vector<i32>& order)
{
    const auto n = static_cast<std::size_t>(order.size());
    jars.span = static_cast<i32>(n);
    const int rows = std::bit_width(n);
    jars.sparse.assign(static_cast<std::size_t>(rows) * n, 0);
    for (std::size_t i = 0; i < n; ++i)
        jars.sparse[i] = jars.level[at(order[i])];
    for (int row = 1; row < rows; ++row) {
        const std::size_t half = std::size_t{1} << (row - 1);
        const i32* below = jars.sparse.data() + static_cast<std::size_t>(row - 1) * n;
        i32* here = jars.sparse.data() + static_cast<std::size_t>(row) * n;
        for (std::size_t i = 0; i + 2 * half <= n; ++i)
            here[i] = std::min(below[i], below[i + half]);
    }
}

} // namespace

ParentJars buildParentJars(const Graph& graph, i32 patternHeight, UserInterface& ui, JarsLookup lookup)
{
    ParentJars jars;
    const auto n = static_cast<std::size_t>(graph.vertexCount);
    jars.parent.assign(n, 0);
    jars.level.assign(n, 0);
    jars.preorder.assign(n, -1);
    jars.subtreeEnd.assign(n, -1);
    ui.setProgressMaximum(graph.vertexCount);
    if (graph.root < 1 || graph.root > graph.listsRead())
        return jars;
    const i32 limit = patternHeight;

    // Depth-first preorder, children in child order, no deeper than `limit`.
    std::vector<i32> order;
    order.reserve(n);
    std::vector<i32> stack{graph.root};
    while (!stack.empty()) {
        const i32 v = stack.back();
        stack.pop_back();
        const i32 level = graph.vertex(v).level;
        jars.parent[at(v)] = graph.parent(v);
        jars.level[at(v)] = level;
        jars.preorder[at(v)] = static_cast<i32>(order.size());
        order.push_back(v);
        if (v != graph.root)
            ui.stepProgress(1);
        if (level < limit) {
            auto children = graph.children(v);
            for (auto it = children.rbegin(); it != children.rend(); ++it)
                stack.push_back(*it);
        }
    }
    // Vertices beyond the limit still get their level, so at() can tell.
    for (i32 v = 1; v <= graph.listsRead(); ++v)
        if (jars.preorder[at(v)] < 0)
            jars.level[at(v)] = graph.vertex(v).level;

    for (i32 v : order)
        jars.subtreeEnd[at(v)] = jars.preorder[at(v)] + 1;
    for (auto it = order.rbegin(); it != order.rend(); ++it) {
        const i32 p = jars.parent[at(*it)];
        if (p != 0)
            jars.subtreeEnd[at(p)] = std::max(jars.subtreeEnd[at(p)], jars.subtreeEnd[at(*it)]);
    }

    if (lookup == JarsLookup::Automatic)
        lookup = limit <= parentWalkDepthLimit ? JarsLookup::ParentWalk : JarsLookup::SparseTable;
    jars.lookup = lookup;
    if (lookup == JarsLookup::SparseTable)
        buildSparseTable(jars, order);
    jars.depthLimit = limit;
    return jars;
}

} // namespace qm
