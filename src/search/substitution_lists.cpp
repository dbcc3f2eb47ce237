#include "substitution_lists.h"

#include <algorithm>

namespace qm {

namespace {

std::size_t at(i32 local) { return static_cast<std::size_t>(local); }

// The rows of the ball are in preorder, so the descendants of one vertex on
// one row are a block of that row.
struct Block {
    std::size_t begin = 0, end = 0;
};

Block descendantsIn(std::span<const i32> row, const RootedBall& ball, i32 ancestor)
{
    const i32 first = ball.preorder[at(ancestor)];
    const i32 last = ball.subtreeEnd[at(ancestor)];
    auto byPreorder = [&](i32 v, i32 position) { return ball.preorder[at(ball.local(v))] < position; };
    auto begin = std::lower_bound(row.begin(), row.end(), first, byPreorder);
    auto end = std::lower_bound(begin, row.end(), last, byPreorder);
    return {static_cast<std::size_t>(begin - row.begin()), static_cast<std::size_t>(end - row.begin())};
}

// The ancestor (local number) of local u on `level` (at most u's own level).
i32 ancestorOn(const RootedBall& ball, i32 u, i32 level)
{
    constexpr i32 shortWalk = 8;
    i32 steps = ball.level[at(u)] - level;
    if (steps <= shortWalk) {
        for (; steps > 0; --steps)
            u = ball.parent[at(u)];
        return u;
    }
    // The last vertex of the row that does not come after u in preorder.
    const auto row = ball.row(static_cast<std::size_t>(level));
    const i32 position = ball.preorder[at(u)];
    auto it = std::upper_bound(row.begin(), row.end(), position,
                               [&](i32 p, i32 v) { return p < ball.preorder[at(ball.local(v))]; });
    return ball.local(*(it - 1));
}

struct ListBuilder {
    const LeafListsFrom& run;
    std::vector<i32>& listedAt; // by target local number: 1-based place in the list being built

    void buildCandidates(i32 level, std::size_t position);
};

void ListBuilder::buildCandidates(i32 level, std::size_t position)
{
    const auto leaves = run.pattern.levelLeaves[static_cast<std::size_t>(level)];
    const RootedBall& ball = run.targetBall;
    const auto row = ball.row(static_cast<std::size_t>(level));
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
    for (const i32 c : previousCandidates) {
        const i32 below = ancestorOn(ball, ball.local(c), d + 1);
        const i32 above = ball.parent[at(below)];
        const Block outer = descendantsIn(row, ball, above);
        const Block inner = descendantsIn(row, ball, below);
        auto take = [&](std::size_t from, std::size_t to) {
            for (std::size_t k = from; k < to; ++k) {
                const i32 t = row[k];
                i32& listed = listedAt[at(ball.local(t))];
                if (listed == 0) {
                    leaf.candidates.push_back(t);
                    listed = static_cast<i32>(leaf.candidates.size());
                }
                leaf.links.push_back(listed);
            }
        };
        take(outer.begin, inner.begin);
        take(inner.end, outer.end);
        leaf.linkStart.push_back(static_cast<i32>(leaf.links.size()));
    }
    for (i32 t : leaf.candidates)
        listedAt[at(ball.local(t))] = 0;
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

i64 buildLeafLists(const LeafListsFrom& from, std::vector<i32>& listedAt)
{
    Graph& pattern = from.pattern;
    // Built once per pattern: every run roots it at the same vertex. A table
    // that no longer matches the levels (never in a run) is built again.
    if (pattern.levelLeaves.size() != pattern.levels.size())
        buildLevelLeaves(pattern);
    pattern.leafLists.resize(pattern.levelLeaves.vertices().size());
    listedAt.assign(from.targetBall.size(), 0);
    ListBuilder builder{from, listedAt};
    i64 steps = 0;
    for (i32 level = from.patternHeight - 1; level >= 1; --level) {
        const auto leaves = pattern.levelLeaves[static_cast<std::size_t>(level)];
        for (std::size_t position = 0; position < leaves.size(); ++position)
            builder.buildCandidates(level, position);
        steps += static_cast<i64>(pattern.levels[static_cast<std::size_t>(level)].size());
    }
    return steps;
}

} // namespace qm
