#include "general_method.h"

#include "core/messages.h"

#include <algorithm>
#include <string>

namespace qm {

void preparePattern(ComparisonRun& run)
{
    run.report.line(std::string(text::rootOfGraph1) + std::to_string(run.patternRoot));
    run.ui.setStatus(text::preparingTree1);
    run.ui.setProgressMaximum(run.pattern.vertexCount);
    run.patternBall.reset(run.pattern.vertexCount);
    buildBall(run.patternBall, run.patternRoot, run.patternHeight, GraphRows{run.pattern});
    buildParentJars(run.patternJars, run.patternBall, run.jarsLookup);
    run.stepProgress(static_cast<i64>(run.patternBall.size()) - 1);
    run.ui.setProgressPosition(0);
    run.ui.setStatus(text::ready);

    const auto p = static_cast<std::size_t>(run.pattern.vertexCount);
    run.linkCursor.assign(p, 0);
    run.mapping.assign(p, 0);
    run.chosenIndex.assign(p, 0);
    run.targetUsed.assign(static_cast<std::size_t>(run.target.vertexCount), 0);
    run.targetBall.reset(run.target.vertexCount);
}

void announceTargetRoot(ComparisonRun& run)
{
    run.report.line(std::string(text::rootOfGraph2) + std::to_string(run.targetRoot));
    run.ui.setStatus(text::preparingTree2);
    run.ui.setProgressMaximum(run.target.vertexCount);
}

i64 listSteps(const ComparisonRun& run)
{
    i64 steps = 0;
    for (i32 level = run.patternHeight - 1; level >= 1; --level)
        steps += static_cast<i64>(run.pattern.levels[static_cast<std::size_t>(level)].size());
    return steps;
}

} // namespace qm
