#include "commands/comparison.h"

#include "analysis/rooting.h"
#include "commands/dispatch.h"
#include "commands/target_roots.h"
#include "core/memory.h"
#include "core/messages.h"
#include "search/general_method.h"

#include <optional>
#include <string>

namespace qm {

namespace {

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
    run.settleTarget();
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
        run.settleAfterSection = {};
        run.patternJars = {};
        run.targetJars = {};
        run.patternBall = {};
        run.targetBall = {};
        run.report.close();
    }
    return enough;
}

} // namespace qm
