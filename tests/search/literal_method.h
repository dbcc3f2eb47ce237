#pragma once
// The general method as the rules state it, for the tests: the target rooted
// over the whole tree at every vertex of sufficient degree, its levels built
// there, the width test on those levels, and the search over rows read off
// the rooted graph itself. The engine's run must leave the same report and
// the same graphs.
#include "analysis/rooting.h"
#include "commands/comparison.h"
#include "commands/comparison_report.h"
#include "core/messages.h"
#include "front_end_run.h"
#include "literal_backtracking.h"

#include <string>

namespace search_test {

// Returns the progress steps the rules give the target roots: per accepted
// root, the target vertices on levels 1 .. patternHeight (its table) and the
// pattern vertices on levels 1 .. patternHeight-1 (the lists).
inline qm::i64 literalTargetRoots(qm::LiteralRun& run)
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
                    run.report.line(std::string(qm::text::rootOfGraph2) + std::to_string(r));
                    run.ui.setStatus(qm::text::preparingTree2);
                    run.ui.setProgressMaximum(target.vertexCount);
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

// The pattern's table and the search arrays, with the status texts and
// progress steps the rules give them.
inline void literalPattern(qm::LiteralRun& run)
{
    run.report.line(std::string(qm::text::rootOfGraph1) + std::to_string(run.patternRoot));
    run.ui.setStatus(qm::text::preparingTree1);
    run.ui.setProgressMaximum(run.pattern.vertexCount);
    run.patternBall.reset(run.pattern.vertexCount);
    qm::buildBall(run.patternBall, run.patternRoot, run.patternHeight, qm::GraphRows{run.pattern});
    qm::buildParentJars(run.patternJars, run.patternBall, run.jarsLookup);
    run.stepProgress(static_cast<qm::i64>(run.patternBall.size()) - 1);
    run.ui.setProgressPosition(0);
    run.ui.setStatus(qm::text::ready);

    const auto p = static_cast<std::size_t>(run.pattern.vertexCount);
    run.linkCursor.assign(p, 0);
    run.mapping.assign(p, 0);
    run.chosenIndex.assign(p, 0);
    run.targetUsed.assign(static_cast<std::size_t>(run.target.vertexCount), 0);
    run.targetBall.reset(run.target.vertexCount);
}

// A pair that only the general method solves.
inline bool generalPair(const qm::Graph& pattern, const qm::Graph& target)
{
    using qm::TreeShape;
    return pattern.shape == TreeShape::Tree && target.shape == TreeShape::Tree;
}

// A whole run, head to tail, into the report at workspace.reportPath opened
// as the window opens it, with the literal target roots; a pair with a
// closed form goes through the engine. Returns the progress steps the rules
// give the general method (0 for a closed form).
inline qm::i64 literalComparison(qm::Workspace& workspace, qm::UserInterface& ui, int patternSlot,
                                 const qmtest::RunSetup& setup)
{
    qm::Graph& pattern = workspace.graph(patternSlot);
    qm::Graph& target = workspace.graph(3 - patternSlot);
    if (!generalPair(pattern, target)) {
        qmtest::runComparison(workspace, ui, patternSlot, setup);
        return 0;
    }
    const qm::OpenedReport opened = qmtest::openAsAsked(workspace, ui);
    qm::ReportWriter dropped;
    qm::ReportWriter& report = opened.writer ? *opened.writer : dropped;
    qm::LiteralRun run(workspace, ui, report, pattern, target);
    run.jarsLookup = setup.jarsLookup;
    run.onTargetRoot = setup.onTargetRoot;
    qm::writeSectionHead(report, workspace, patternSlot);
    const qm::PatternRoot root = qm::choosePatternRoot(pattern);
    run.patternRoot = root.vertex;
    run.maxPatternDegree = root.degree;
    qm::rootTree(pattern, run.patternRoot);
    qm::buildLevels(pattern);
    run.patternHeight = pattern.vertex(run.patternRoot).height;
    const auto start = setup.options.now();
    report.line(qm::text::noAnalyticalDecision);
    literalPattern(run);
    qm::i64 steps = pattern.vertexCount - 1;
    report.line(qm::text::generalSubstitutionsHeading);
    steps += literalTargetRoots(run);
    report.line(qm::text::countRule);
    report.line(" " + std::to_string(run.substitutionCount) + std::string(qm::text::substitutionsFoundSuffix));
    qm::closeReportSection(report, start, setup.options.now(), setup.locale);
    return steps;
}

} // namespace search_test
