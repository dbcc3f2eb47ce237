#include "commands/comparison.h"

#include "analysis/rooting.h"
#include "core/memory.h"
#include "core/messages.h"
#include "search/backtracking.h"
#include "search/substitution_lists.h"
#include "commands/dispatch.h"

#include <algorithm>
#include <string>

namespace qm {

namespace {

void prepareJars(ComparisonRun& run, std::string_view status, const Graph& graph, ParentJars& jars)
{
    run.ui.setStatus(status);
    jars = buildParentJars(graph, run.patternHeight, run.ui, run.jarsLookup);
    run.ui.setProgressPosition(0);
    run.ui.setStatus(text::ready);
}

void tryTargetRoot(ComparisonRun& run, i32 targetRoot)
{
    Graph& target = run.target;
    run.targetRoot = targetRoot;
    if (target.vertex(targetRoot).degree < run.maxPatternDegree)
        return;
    rootTree(target, targetRoot);
    if (target.vertex(targetRoot).height < run.patternHeight)
        return;
    buildLevels(target);
    if (!levelWidthsFit(run.pattern, target, run.patternHeight))
        return;
    run.report.line(std::string(text::rootOfGraph2) + std::to_string(targetRoot));

    prepareJars(run, text::preparingTree2, target, run.targetJars);
    run.ui.setStatus(text::preparingLists);
    buildSubstitutionLists(run);
    run.ui.setProgressPosition(0);
    run.ui.setStatus(text::ready);

    std::fill(run.linkCursor.begin(), run.linkCursor.end(), 0);
    std::fill(run.targetUsed.begin(), run.targetUsed.end(), std::uint8_t{0});
    run.ui.setStatus(text::comparing);
    searchLevel(run, run.patternHeight - 1);
    run.ui.setStatus(text::ready);
    run.targetJars = {};
}

void generalMethod(ComparisonRun& run)
{
    run.report.line(text::noAnalyticalDecision);
    run.report.line(std::string(text::rootOfGraph1) + std::to_string(run.patternRoot));
    prepareJars(run, text::preparingTree1, run.pattern, run.patternJars);

    const auto p = static_cast<std::size_t>(run.pattern.vertexCount);
    run.linkCursor.assign(p, 0);
    run.mapping.assign(p, 0);
    run.chosenIndex.assign(p, 0);
    run.targetUsed.assign(static_cast<std::size_t>(run.target.vertexCount), 0);
    run.substitutionCount = 0;
    run.report.line(text::generalSubstitutionsHeading);

    for (i32 targetRoot = 1; targetRoot <= run.target.vertexCount && !run.stopRequested(); ++targetRoot) {
        tryTargetRoot(run, targetRoot);
        if (run.onTargetRoot)
            run.onTargetRoot(targetRoot, run.target.vertexCount);
    }

    run.patternJars = {};
    run.linkCursor = {};
    run.targetUsed = {};
    run.mapping = {};
    run.chosenIndex = {};
    if (run.stopped)
        run.report.line(text::stoppedByUser);
    run.report.line(text::countRule);
    run.report.line(" " + std::to_string(run.substitutionCount) + std::string(text::substitutionsFoundSuffix));
}

void comparison(ComparisonRun& run)
{
    openReportSection(run.report, run.workspace, run.pattern, run.ui);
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
        run.report.close();
    }
    return enough;
}

} // namespace qm
