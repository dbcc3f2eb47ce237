// The step after a run: the graphs as the literal method's rootings leave
// them, walked once the report section is whole.
#include "commands/comparison.h"

#include "analysis/final_rooting.h"
#include "analysis/rooting.h"
#include "search/rooted_ball.h"
#include "search/substitution_lists.h"

namespace qm {

namespace {

// The target as the rootings up to `root` leave it, as a ball reads it:
// handles are breadth-first places from `root`.
struct RowsAfterRootings {
    const RootingsFrom& from;
    static constexpr i32 none = -1;
    i32 vertexOf(i32 place) const { return from.order[static_cast<std::size_t>(place)]; }
    void children(i32 place, i32, std::vector<i32>& out) const { from.children(place, out); }
};

// The pattern's candidate lists as target root `root` builds them, with the
// target's runs as the rootings before it leave them.
void buildFinalLists(Graph& pattern, const Graph& target, const ComparisonOutcome& outcome, i32 root, JarsLookup lookup)
{
    const RootingsFrom from = rootingsFrom(target, root, root, outcome.maxPatternDegree);
    RootedBall targetBall, patternBall;
    targetBall.reset(target.vertexCount);
    buildBall(targetBall, 0, outcome.patternHeight, RowsAfterRootings{from});
    patternBall.reset(pattern.vertexCount);
    buildBall(patternBall, outcome.patternRoot, outcome.patternHeight, GraphRows{pattern});
    ParentJars targetJars, patternJars;
    buildParentJars(targetJars, targetBall, lookup);
    buildParentJars(patternJars, patternBall, lookup);
    std::vector<i32> listedAt;
    buildLeafLists({pattern, outcome.patternHeight, patternJars, targetBall}, listedAt);
}

} // namespace

void settleGraphs(Graph& pattern, Graph& target, const ComparisonOutcome& outcome, JarsLookup lookup)
{
    const FinalState& left = outcome.left;
    // The lists read the target's runs as the run found them: first.
    if (left.listsRoot != 0)
        buildFinalLists(pattern, target, outcome, left.listsRoot, lookup);
    if (left.lastRoot == 0) {
        // A target none of whose vertices was rooted keeps its runs.
        if (left.levelsAgain)
            buildLevels(target);
        return;
    }
    rootAfterRootings(target, left.lastRoot, left.minDegree);
    // maxLevelWidth outlives the levels: it is the width of the last root
    // that passed the height test.
    if (left.lastLevelledRoot == left.lastRoot)
        buildLevels(target);
    else if (left.lastLevelledRoot != 0)
        target.maxLevelWidth = widestLevelFrom(target, left.lastLevelledRoot);
}

} // namespace qm
