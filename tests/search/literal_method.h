#pragma once
// The general method as the rules state it, for the tests: the target rooted
// over the whole tree at every vertex of sufficient degree, its levels built
// there, the width test on those levels, and the search over rows read off
// the rooted graph itself. The engine's run must leave the same report and
// the same graphs.
#include "analysis/rooting.h"
#include "commands/comparison.h"
#include "commands/dispatch.h"
#include "core/messages.h"
#include "literal_backtracking.h"
#include "search/general_method.h"

#include <string>

namespace search_test {

// Returns the progress steps the rules give the target roots: per accepted
// root, the target vertices on levels 1 .. patternHeight (its table) and the
// pattern vertices on levels 1 .. patternHeight-1 (the lists).
inline qm::i64 literalTargetRoots(qm::ComparisonRun& run)
{
    qm::Graph& target = run.target;
    qm::i64 steps = 0;
    for (qm::i32 r = 1; r <= target.vertexCount; ++r) {
        run.targetRoot = r;
        if (target.vertex(r).degree >= run.maxPatternDegree) {
            qm::rootTree(target, r);
            if (target.vertex(r).height >= run.patternHeight) {
                qm::buildLevels(target);
                if (qm::levelWidthsFit(run.pattern, target, run.patternHeight)) {
                    qm::announceTargetRoot(run);
                    qm::buildBall(run.targetBall, r, run.patternHeight, qm::GraphRows{target});
                    qm::searchBuiltBall(run);
                    for (std::size_t level = 1; level <= static_cast<std::size_t>(run.patternHeight); ++level)
                        if (level < target.levels.size())
                            steps += static_cast<qm::i64>(target.levels[level].size());
                    steps += run.pattern.vertexCount - 1;
                }
            }
        }
        if (run.onTargetRoot)
            run.onTargetRoot(r, target.vertexCount);
    }
    return steps;
}

// A whole run, head to tail, with the literal target roots. Returns the
// progress steps the rules give the general method (0 for a closed form).
inline qm::i64 literalComparison(qm::ComparisonRun& run)
{
    qm::i64 steps = 0;
    qm::openReportSection(run.report, run.workspace, run.pattern, run.ui);
    const qm::PatternRoot root = qm::choosePatternRoot(run.pattern);
    run.patternRoot = root.vertex;
    run.maxPatternDegree = root.degree;
    qm::rootTree(run.pattern, run.patternRoot);
    qm::buildLevels(run.pattern);
    run.patternHeight = run.pattern.vertex(run.patternRoot).height;
    const auto start = run.now();
    if (!qm::solveSpecialShape(run)) {
        run.report.line(qm::text::noAnalyticalDecision);
        qm::preparePattern(run);
        steps += run.pattern.vertexCount - 1;
        run.substitutionCount = 0;
        run.report.line(qm::text::generalSubstitutionsHeading);
        steps += literalTargetRoots(run);
        run.report.line(qm::text::countRule);
        run.report.line(" " + std::to_string(run.substitutionCount) + std::string(qm::text::substitutionsFoundSuffix));
    }
    qm::closeReportSection(run.report, start, run.now(), run.locale);
    return steps;
}

} // namespace search_test
