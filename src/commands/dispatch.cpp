#include "commands/dispatch.h"

#include "special/chain.h"
#include "special/point_and_tree.h"
#include "special/star.h"

namespace qm {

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
        default: break;
        }
    }
    if (target == TreeShape::Chain) {
        solveTreeIntoChain(run);
        return true;
    }
    if (target == TreeShape::Star) {
        solveTreeIntoStar(run);
        return true;
    }
    return false;
}

} // namespace qm
