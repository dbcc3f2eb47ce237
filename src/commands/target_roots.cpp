#include "commands/target_roots.h"

#include "analysis/final_rooting.h"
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
#include <functional>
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
void settleTarget(Graph& target, i32 minDegree, i32 lastRoot, i32 lastLevelledRoot)
{
    rootAfterRootings(target, lastRoot, minDegree);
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

// The history as the rootings of every vertex of sufficient degree before
// r leave it: made now, unless it was made before and has got that far
// (then nothing is done). A run makes it only once a root needs child
// orders, so runs that search nowhere never make it. Nothing when the run
// was stopped while it was made.
RootingHistory* historyBefore(std::optional<RootingHistory>& history, const Graph& target, i32 minDegree, i32 r,
                              const std::function<bool()>& stop)
{
    if (!history) {
        history = RootingHistory::make(target, stop);
        if (!history)
            return nullptr;
        for (i32 v = 1; v < r; ++v) {
            if (v % (1 << 14) == 0 && stop()) {
                history.reset();
                return nullptr;
            }
            if (target.vertex(v).degree >= minDegree)
                history->recordRooting(v);
        }
    }
    return &*history;
}

// The target as the rootings up to `root` leave it, as a ball reads it:
// handles are breadth-first places from `root`.
struct RowsAfterRootings {
    const RootingsFrom& from;
    static constexpr i32 none = -1;
    i32 vertexOf(i32 place) const { return from.order[static_cast<std::size_t>(place)]; }
    void children(i32 place, i32, std::vector<i32>& out) const { from.children(place, out); }
};

// The pattern's candidate lists are left as the last accepted root made
// them, built there as the backtracking builds them.
void buildFinalLists(ComparisonRun& run, i32 root)
{
    const RootingsFrom from = rootingsFrom(run.target, root, root, run.maxPatternDegree);
    buildBall(run.targetBall, 0, run.patternHeight, RowsAfterRootings{from});
    buildParentJars(run.targetJars, run.targetBall, run.jarsLookup);
    buildLeafLists(run);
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
    const std::function<bool()> stop = [&run] { return run.stopRequested(); };

    // The first rooting drops the levels; their memory is better spent on
    // the tables, so they go now and come back if no vertex gets rooted.
    const bool hadLevels = !target.levels.empty();
    releaseLevels(target);
    const auto untouched = [&] {
        if (hadLevels)
            run.settleTargetLater([&target] { buildLevels(target); });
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
        kinds = patternKinds(run.pattern, run.patternRoot);
        fits = FitTable::build(kinds, target, run.fitLimits, stop);
        if (!fits)
            return untouched();
        giveBackFreedMemory(); // the counting's tables, before the history's
        // Without the counts, the height and width tests read the history.
        if (!reach && !historyBefore(history, target, minDegree, 1, stop))
            return untouched();
    }

    std::optional<PrunedSearch> search;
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
                        if (!fits->fitsAsRoot(r))
                            return;
                        if (!search) {
                            RootingHistory* const made = historyBefore(history, target, minDegree, r, stop);
                            if (!made)
                                return;
                            search.emplace(run, kinds, *fits, *made);
                        }
                        search->searchRoot(r);
                    });
                }
            }
            if (history)
                history->recordRooting(r);
            lastRoot = r;
        }
        if (run.onTargetRoot)
            run.onTargetRoot(r, n);
    }
    search.reset();
    fits.reset();
    reach.reset();
    history.reset();
    // A stopped run leaves the lists it had: the user wants the run over.
    if (lastAccepted != 0 && !run.ended && run.keepFinalState)
        buildFinalLists(run, lastAccepted);
    run.targetBall = {};
    run.targetJars = {};
    // A target none of whose vertices was rooted is not touched.
    if (lastRoot != 0)
        run.settleTargetLater([&target, minDegree, lastRoot, lastLevelledRoot] {
            settleTarget(target, minDegree, lastRoot, lastLevelledRoot);
        });
    else
        untouched();
}

} // namespace qm
