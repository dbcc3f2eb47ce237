#include "commands/comparison.h"

#include "analysis/rooting.h"
#include "analysis/rooting_history.h"
#include "commands/dispatch.h"
#include "core/memory.h"
#include "core/messages.h"
#include "search/general_method.h"

#include <optional>
#include <string>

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

void tryTargetRoots(ComparisonRun& run)
{
    // Each target vertex of sufficient degree is rooted in turn (the whole
    // target, in the literal method); the history says what the runs look
    // like at each without rooting, so a root costs what the pattern can
    // reach from it.
    Graph& target = run.target;
    const std::vector<i32> rowSizes = patternRowSizes(run);
    std::vector<i32> scratch;
    std::optional<RootingHistory> history;
    if (anyVertexOfDegree(target, run.maxPatternDegree)) {
        releaseLevels(target); // the first rooting drops them
        history.emplace(target);
    }
    i32 lastRoot = 0, lastLevelledRoot = 0;
    for (i32 r = 1; r <= target.vertexCount && !run.stopRequested(); ++r) {
        run.targetRoot = r;
        if (target.vertex(r).degree >= run.maxPatternDegree) {
            if (history->heightAsRoot(r) >= run.patternHeight) {
                lastLevelledRoot = r;
                const HistoryRows rows{*history};
                const i32 node = history->nodeOf(r);
                if (rowsAtLeast(rows, node, rowSizes, scratch))
                    searchTargetRoot(run, [&](RootedBall& ball) { buildBall(ball, node, run.patternHeight, rows); });
            }
            history->recordRooting(r);
            lastRoot = r;
        }
        if (run.onTargetRoot)
            run.onTargetRoot(r, target.vertexCount);
    }
    run.targetBall = {};
    run.targetJars = {};
    // A target none of whose vertices was rooted is not touched.
    if (lastRoot != 0)
        settleTarget(target, history, lastRoot, lastLevelledRoot);
}

void generalMethod(ComparisonRun& run)
{
    run.report.line(text::noAnalyticalDecision);
    preparePattern(run);
    run.substitutionCount = 0;
    run.report.line(text::generalSubstitutionsHeading);

    tryTargetRoots(run);

    run.patternJars = {};
    run.patternBall = {};
    run.linkCursor = {};
    run.targetUsed = {};
    run.mapping = {};
    run.chosenIndex = {};
    run.listedAt = {};
    if (run.stopped)
        run.report.line(text::stoppedByUser);
    run.report.line(text::countRule);
    run.report.line(" " + std::to_string(run.substitutionCount) + std::string(text::substitutionsFoundSuffix));
}

void comparison(ComparisonRun& run)
{
    // A report that is one of the run's inputs ends the run here, before it
    // touches the graphs; the user has been told.
    if (!openReportSection(run.report, run.workspace, run.pattern, run.ui) && run.report.refused())
        return;
    const PatternRoot root = choosePatternRoot(run.pattern);
    run.patternRoot = root.vertex;
    run.maxPatternDegree = root.degree;
    rootTree(run.pattern, run.patternRoot);
    buildLevels(run.pattern);
    run.patternHeight = run.pattern.vertex(run.patternRoot).height;

    const Clock::time_point start = run.now();
    if (!solveSpecialShape(run))
        generalMethod(run);
    closeReportSection(run.report, start, run.now(), run.locale);
}

} // namespace

PatternRoot choosePatternRoot(const Graph& pattern)
{
    PatternRoot root;
    for (i32 v = 1; v <= pattern.listsRead(); ++v)
        if (pattern.vertex(v).degree > root.degree)
            root = {v, pattern.vertex(v).degree};
    return root;
}

bool levelWidthsFit(const Graph& pattern, const Graph& target, i32 patternHeight)
{
    for (std::size_t level = 0; level < static_cast<std::size_t>(patternHeight); ++level) {
        if (level >= target.levels.size() || level >= pattern.levels.size())
            return false;
        if (pattern.levels[level].size() > target.levels[level].size())
            return false;
    }
    return true;
}

bool runComparison(ComparisonRun& run)
{
    const bool enough = guardMemory(run.ui, [&] { comparison(run); });
    if (!enough) {
        run.patternJars = {};
        run.targetJars = {};
        run.patternBall = {};
        run.targetBall = {};
        run.report.close();
    }
    return enough;
}

} // namespace qm
