#include "point_and_tree.h"

#include "blocks.h"
#include "core/messages.h"

namespace qm {

void solvePointPattern(ComparisonRun& run)
{
    run.substitutionCount = 0;
    allocateOrSay({text::noMemoryShort, text::fatalErrorCaption}, [&] { run.mapping.assign(1, 0); });
    run.report.line(text::pointToTree);
    run.report.line(text::substitutionsHeading);
    for (i32 j = 1; j <= run.target.vertexCount; ++j) {
        run.mapping[0] = j;
        if (!run.recordSubstitution())
            break;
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
