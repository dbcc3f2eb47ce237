/*
 * Picks the solution for a run from the shapes of its two graphs and tells the caller whether one
 * applied. A Point pattern is settled first, whatever the target is; then come Chain and Star
 * patterns, and last the targets that are a Chain or a Star. The chosen solution has done its work
 * by the time true is returned.
 */
#include "dispatch.h"

#include "blocks.h"
#include "chain.h"
#include "core/messages.h"
#include "star.h"

#include <string>

namespace qm {

void writeCountBlock(ComparisonRun& run)
{
    run.report.line(text::countRule);
    run.report.line("   " + std::to_string(run.substitutionCount) + std::string(text::substitutionsFoundSuffix));
}

bool solveSpecialShape(ComparisonRun& run)
{
    const TreeShape pattern = run.pattern.shape;
    const TreeShape target = run.target.shape;
    if (pattern == TreeShape::Point) {
        solvePointPattern(run);
        return true;
    }
    if (pattern == TreeShape::Chain || pattern == TreeShape::Star) {
        const bool chain = pattern == TreeShape::Chain;
        switch (target) {
        case TreeShape::Chain: chain ? solveChainIntoChain(run) : solveStarIntoChain(run); return true;
        case TreeShape::Star: chain ? solveChainIntoStar(run) : solveStarIntoStar(run); return true;
        case TreeShape::Tree: chain ? solveChainIntoTree(run) : solveStarIntoTree(run); return true;
        // Any other target leaves the switch and matches neither test below, so the result is
        // false.
        default: break;
        }
    }
    // Chain and Star patterns have already returned for this target, so only the remaining
    // patterns get here.
    if (target == TreeShape::Chain) {
        solveTreeIntoChain(run);
        return true;
    }
    if (target == TreeShape::Star) {
        solveTreeIntoStar(run);
        return true;
    }
    // A Tree pattern with a Tree target ends here, with nothing written to the report.
    return false;
}

void solvePointPattern(ComparisonRun& run)
{
    run.substitutionCount = 0;
    allocateOrSay({text::noMemoryShort, text::fatalErrorCaption}, [&] { run.mapping.assign(1, 0); });
    run.report.line(text::pointToTree);
    run.report.line(text::substitutionsHeading);
    for (i32 j = 1; j <= run.target.vertexCount; ++j) {
        run.mapping[0] = j;
        run.recordSubstitution();
    }
    writeCountBlock(run);
    release(run.mapping);
}

void solveTreeIntoChain(ComparisonRun& run)
{
    run.substitutionCount = 0;
    run.report.line(text::treeToChain);
    run.report.line(text::treeIntoShapeNone);
}

void solveTreeIntoStar(ComparisonRun& run)
{
    run.substitutionCount = 0;
    run.report.line(text::treeToStar);
    run.report.line(text::treeIntoShapeNone);
}

} // namespace qm
