#include "commands/comparison.h"

#include "analysis/rooting.h"
#include "commands/dispatch.h"
#include "search/general_method.h"

#include <algorithm>
#include <optional>

namespace qm {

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

ComparisonOutcome compareTrees(const ComparisonParams& params, SubstitutionSink& sink)
{
    ComparisonOutcome outcome;
    const PatternRoot root = choosePatternRoot(params.pattern);
    outcome.patternRoot = root.vertex;
    outcome.maxPatternDegree = root.degree;
    rootTree(params.pattern, root.vertex);
    buildLevels(params.pattern);
    outcome.patternHeight = params.pattern.vertex(root.vertex).height;

    RunObservers observers(params.options.observers);
    const SolutionRun run{params.pattern,
                          params.target,
                          outcome.patternRoot,
                          outcome.maxPatternDegree,
                          outcome.patternHeight,
                          std::max(params.options.jobs, 1u),
                          params.options.stop,
                          sink,
                          observers,
                          params.options.fitLimits};
    outcome.started = params.options.now();
    std::optional<SolutionEnd> end = solveSpecialShape(run);
    if (!end)
        end = runGeneralMethod(run);
    outcome.finished = params.options.now();

    outcome.substitutions = end->substitutions;
    outcome.end = end->sinkFailed ? RunEnd::SinkFailed : end->stopped ? RunEnd::Stopped : RunEnd::Finished;
    outcome.targetRoot = end->lastTried;
    outcome.left = end->left;
    return outcome;
}

} // namespace qm
