#include "commands/dispatch.h"

#include "special/chain.h"
#include "special/point_and_tree.h"
#include "special/star.h"

namespace qm {

std::optional<SolutionEnd> solveSpecialShape(const SolutionRun& run)
{
    const TreeShape pattern = run.pattern.shape;
    const TreeShape target = run.target.shape;
    if (pattern == TreeShape::Point)
        return solvePointPattern(run);
    if (pattern == TreeShape::Chain || pattern == TreeShape::Star) {
        const bool chain = pattern == TreeShape::Chain;
        switch (target) {
        case TreeShape::Chain: return chain ? solveChainIntoChain(run) : solveStarIntoChain(run);
        case TreeShape::Star: return chain ? solveChainIntoStar(run) : solveStarIntoStar(run);
        case TreeShape::Tree: return chain ? solveChainIntoTree(run) : solveStarIntoTree(run);
        default: break;
        }
    }
    if (target == TreeShape::Chain)
        return solveTreeIntoChain(run);
    if (target == TreeShape::Star)
        return solveTreeIntoStar(run);
    return std::nullopt;
}

} // namespace qm
