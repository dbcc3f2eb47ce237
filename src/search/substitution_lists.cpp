#include "substitution_lists.h"

#include <algorithm>

namespace qm {

namespace {

std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }

// Rows of the target's levels are in preorder, so the descendants of one
// vertex on one level are a block of that level's row.
struct Block {
    std::size_t begin = 0, end = 0;
};

Block descendantsIn(std::span<const i32> row, const ParentJars& jars, i32 ancestor)
{
    const i32 first = jars.preorder[at(ancestor)];
    const i32 last = jars.subtreeEnd[at(ancestor)];
    auto byPreorder = [&](i32 v, i32 position) { return jars.preorder[at(v)] < position; };
    auto begin = std::lower_bound(row.begin(), row.end(), first, byPreorder);
    auto end = std::lower_bound(begin, row.end(), last, byPreorder);
    return {static_cast<std::size_t>(begin - row.begin()), static_cast<std::size_t>(end - row.begin())};
}

// The ancestor of v on `level` (at most v's own level).
i32 ancestorOn(const Graph& target, const ParentJars& jars, i32 v, i32 level)
{
    constexpr i32 shortWalk = 8;
    i32 steps = jars.level[at(v)] - level;
    if (steps <= shortWalk) {
        for (; steps > 0; --steps)
            v = jars.parent[at(v)];
        return v;
    }
    // The last vertex of the row that does not come after v in preorder.
    const auto row = target.levels[static_cast<std::size_t>(level)];
    const i32 position = jars.preorder[at(v)];
    auto it = std::upper_bound(row.begin(), row.end(), position,
                               [&](i32 p, i32 u) { return p < jars.preorder[at(u)]; });
    return *(it - 1);
}

struct ListBuilder {
    ComparisonRun& run;
    std::vector<i32> listedAt; // by target vertex: 1-based place in the list being built

    void buildCandidates(i32 level, std::size_t position);
};

void ListBuilder::buildCandidates(i32 level, std::size_t position)
{
    const auto leaves = run.pattern.levelLeaves[static_cast<std::size_t>(level)];
    const auto row = run.target.levels[static_cast<std::size_t>(level)];
    const std::size_t first = run.pattern.levelLeaves.rowStart(static_cast<std::size_t>(level));
    CandidateLists& leaf = run.pattern.leafLists[first + position];
    leaf.clear();

    if (position == 0) {
        leaf.candidates.assign(row.begin(), row.end());
        for (std::size_t k = 0; k < row.size(); ++k)
            leaf.links.push_back(static_cast<i32>(k + 1));
        leaf.linkStart.push_back(static_cast<i32>(leaf.links.size()));
        return;
    }

    const i32 previous = leaves[position - 1];
    const auto& previousCandidates = run.pattern.leafLists[first + position - 1].candidates;
    const i32 d = run.patternJars.at(leaves[position], previous);
    // The vertices of the row whose common ancestor with c is on level d are
    // those below c's ancestor on level d but not below its ancestor on d + 1.
    for (std::size_t x = 0; x < previousCandidates.size(); ++x) {
        const i32 c = previousCandidates[x];
        const i32 below = ancestorOn(run.target, run.targetJars, c, d + 1);
        const i32 above = run.targetJars.parent[at(below)];
        const Block outer = descendantsIn(row, run.targetJars, above);
        const Block inner = descendantsIn(row, run.targetJars, below);
        auto& links = leaf.links;
        auto take = [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k) {
                const i32 t = row[k];
                i32& listed = listedAt[at(t)];
                if (listed == 0) {
                    leaf.candidates.push_back(t);
                    listed = static_cast<i32>(leaf.candidates.size());
                }
                links.push_back(listed);
            }
        };
        take(outer.begin, inner.begin);
        take(inner.end, outer.end);
        leaf.linkStart.push_back(static_cast<i32>(links.size()));
    }
    for (i32 t : leaf.candidates)
        listedAt[at(t)] = 0;
}

} // namespace

void buildLevelLeaves(Graph& graph)
{
    Levels leaves;
    for (std::size_t level = 0; level < graph.levels.size(); ++level) {
        leaves.startRow();
        for (i32 v : graph.levels[level])
            if (graph.vertex(v).degree == 1)
                leaves.append(v);
    }
    graph.levelLeaves = std::move(leaves);
    graph.leafLists.assign(graph.levelLeaves.vertices().size(), {});
}

void buildSubstitutionLists(ComparisonRun& run)
{
    // Built once per pattern: every run roots it at the same vertex. A table
    // that no longer matches the levels (never in a run) is built again.
    if (run.pattern.levelLeaves.size() != run.pattern.levels.size())
        buildLevelLeaves(run.pattern);
    run.pattern.leafLists.resize(run.pattern.levelLeaves.vertices().size());
    ListBuilder builder{run, std::vector<i32>(static_cast<std::size_t>(run.target.vertexCount), 0)};
    for (i32 level = run.patternHeight - 1; level >= 1; --level) {
        const auto leaves = run.pattern.levelLeaves[static_cast<std::size_t>(level)];
        for (std::size_t position = 0; position < leaves.size(); ++position)
            builder.buildCandidates(level, position);
        run.ui.stepProgress(static_cast<int>(run.pattern.levels[static_cast<std::size_t>(level)].size()));
    }
}

} // namespace qm
