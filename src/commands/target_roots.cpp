#include "commands/target_roots.h"

#include "analysis/root_reach.h"
#include "analysis/rooting.h"
#include "analysis/rooting_history.h"
#include "core/memory.h"
#include "counting/fit_table.h"
#include "counting/pattern_kinds.h"
#include "search/general_method.h"
#include "search/pruned_search.h"
#include "search/substitution_lists.h"

#include <algorithm>
#include <optional>

namespace qm {

namespace {

// The history's copy of the target as a ball reads it: handles are nodes.
struct HistoryRows {
    const RootingHistory& history;
    static constexpr i32 none = -1;
    i32 vertexOf(i32 k) const { return history.vertexOf(k); }
    void children(i32 k, i32 parent, std::vector<i32>& out) const { history.childNodes(k, parent, out); }
    template <class F>
    void neighbours(i32 k, F visit) const
    {
        history.forEachNeighbour(k, visit);
    }
};

// The pattern's row widths, the least each target row must hold.
std::vector<i32> patternRowSizes(const ComparisonRun& run)
{
    std::vector<i32> sizes;
    for (i32 level = 0; level < run.patternHeight; ++level)
        sizes.push_back(static_cast<i32>(run.pattern.levels[static_cast<std::size_t>(level)].size()));
    return sizes;
}

// Leaves the target as rooting it at every vertex of the history in turn
// would: runs, the last root, its levels and heights, and `levels` when the
// last root passed the height test. maxLevelWidth outlives the levels: it is
// the width of the last root that passed the height test.
void settleTarget(Graph& target, std::optional<RootingHistory>& history, i32 lastRoot, i32 lastLevelledRoot)
{
    rootAsRecorded(target, history, lastRoot);
    if (lastLevelledRoot == lastRoot)
        buildLevels(target);
    else if (lastLevelledRoot != 0)
        target.maxLevelWidth = widestLevelFrom(target, lastLevelledRoot);
}

// Whether the target rooted at node k has rows 0 .. depth-1 at least as wide
// as the pattern's, and how many vertices lie 1 .. depth edges from it,
// from a walk over those rows: for when the run tries few roots of a deep
// pattern, where counting for every vertex at once would cost more.
std::optional<i64> walkedReach(const HistoryRows& rows, i32 k, std::span<const i32> rowSizes,
                               std::vector<i32>& scratch)
{
    // scratch holds (node, parent's node) pairs of the row being read, then
    // of the next one behind them.
    scratch.assign({k, HistoryRows::none});
    std::size_t begin = 0;
    i64 reach = 0;
    for (std::size_t row = 0;; ++row) {
        const std::size_t end = scratch.size();
        const auto width = static_cast<i64>((end - begin) / 2);
        if (row < rowSizes.size() && width < rowSizes[row])
            return std::nullopt;
        reach += row == 0 ? 0 : width;
        if (row == rowSizes.size())
            return reach;
        for (std::size_t e = begin; e < end; e += 2) {
            const i32 v = scratch[e];
            const i32 parent = scratch[e + 1];
            rows.neighbours(v, [&](i32 u) {
                if (u != parent) {
                    scratch.push_back(u);
                    scratch.push_back(v);
                }
            });
        }
        begin = end;
    }
}

// The first rooting number a history gives vertex r: one more than the
// roots of sufficient degree before it.
i32 rootingNumberOf(const Graph& target, i32 r, i32 minDegree)
{
    i32 number = 1;
    for (i32 v = 1; v < r; ++v)
        number += target.vertex(v).degree >= minDegree ? 1 : 0;
    return number;
}

// The pattern's candidate lists are left as the last accepted root made
// them: the history is taken back to just before that root's rooting, the
// lists are built there as the backtracking builds them, then the later
// rootings are recorded again.
void buildFinalLists(ComparisonRun& run, RootingHistory& history, i32 root, i32 lastRoot)
{
    const i32 minDegree = run.maxPatternDegree;
    history.forgetFrom(rootingNumberOf(run.target, root, minDegree));
    const HistoryRows rows{history};
    buildBall(run.targetBall, history.nodeOf(root), run.patternHeight, rows);
    buildParentJars(run.targetJars, run.targetBall, run.jarsLookup);
    buildLeafLists(run);
    for (i32 v = root; v <= lastRoot; ++v)
        if (run.target.vertex(v).degree >= minDegree)
            history.recordRooting(v);
}

} // namespace

void tryTargetRoots(ComparisonRun& run)
{
    // Each target vertex of sufficient degree is rooted in turn (the whole
    // target, in the literal method); the history says what the runs look
    // like at each without rooting. Which roots pass the height and width
    // tests, and what their tables would cost, is counted for all vertices
    // before the first; the fit table tells the roots with something to find
    // and, in the search, the branches that lead somewhere.
    Graph& target = run.target;
    const i32 n = target.vertexCount;
    const i32 minDegree = run.maxPatternDegree;
    const std::vector<i32> rowSizes = patternRowSizes(run);
    const auto candidates = std::count_if(target.vertices.begin(), target.vertices.end(),
                                          [&](const Vertex& v) { return v.degree >= minDegree; });
    const auto stop = [&run] { return run.stopRequested(); };

    // The first rooting drops the levels; their memory is better spent on
    // the tables, so they go now and come back if no vertex gets rooted.
    const bool hadLevels = !target.levels.empty();
    releaseLevels(target);
    const auto untouched = [&] {
        if (hadLevels)
            buildLevels(target);
    };
    std::optional<RootReach> reach;
    std::optional<FitTable> fits;
    std::optional<RootingHistory> history;
    PatternKinds kinds;
    if (candidates > 0) {
        // Counting for every vertex costs the target once per pattern level;
        // a deep pattern tried at few roots walks those roots instead.
        if (run.patternHeight <= std::max<i64>(candidates, 64)) {
            reach = rootReach(target, minDegree, rowSizes, stop);
            if (!reach)
                return untouched();
        }
        kinds = patternKinds(run.pattern);
        fits = FitTable::build(kinds, target, run.fitLimits, stop);
        if (!fits)
            return untouched();
        giveBackFreedMemory(); // the counting's tables, before the history's
        history.emplace(target);
    }

    std::optional<PrunedSearch> search;
    if (history)
        search.emplace(run, kinds, *fits, *history);
    std::vector<i32> scratch;
    std::size_t reachIndex = 0;
    i32 lastRoot = 0, lastLevelledRoot = 0, lastAccepted = 0;
    for (i32 r = 1; r <= n && !run.stopRequested(); ++r) {
        run.targetRoot = r;
        if (target.vertex(r).degree >= minDegree) {
            const bool tall = reach ? reach->tall.test(static_cast<std::size_t>(r - 1))
                                    : history->heightAsRoot(r) >= run.patternHeight;
            if (tall) {
                lastLevelledRoot = r;
                std::optional<i64> tableSteps;
                if (!reach)
                    tableSteps = walkedReach(HistoryRows{*history}, history->nodeOf(r), rowSizes, scratch);
                else if (reach->accepted.test(static_cast<std::size_t>(r - 1)))
                    tableSteps = reach->reach[reachIndex++];
                if (tableSteps) {
                    lastAccepted = r;
                    searchAcceptedRoot(run, *tableSteps, [&] {
                        if (fits->fitsAsRoot(r))
                            search->searchRoot(r);
                    });
                }
            }
            history->recordRooting(r);
            lastRoot = r;
        }
        if (run.onTargetRoot)
            run.onTargetRoot(r, n);
    }
    search.reset();
    fits.reset();
    reach.reset();
    if (lastAccepted != 0)
        buildFinalLists(run, *history, lastAccepted, lastRoot);
    run.targetBall = {};
    run.targetJars = {};
    // A target none of whose vertices was rooted is not touched.
    if (lastRoot != 0)
        settleTarget(target, history, lastRoot, lastLevelledRoot);
    else
        untouched();
}

} // namespace qm
