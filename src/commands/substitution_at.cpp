#include "commands/substitution_at.h"

#include "analysis/rooting.h"
#include "commands/comparison.h"
#include "commands/dispatch.h"
#include "commands/target_roots.h"
#include "search/general_method.h"
#include "search/run_state.h"

namespace qm {

namespace {

// Ends the run once the substitution is found, or when asked to.
class FindingInterface : public SilentInterface {
public:
    explicit FindingInterface(const std::function<bool()>& stop) : stop_(stop) {}
    bool stopRequested() override { return found || (stop_ && (stopped = stop_())); }

    bool found = false;
    bool stopped = false;

private:
    const std::function<bool()>& stop_;
};

} // namespace

// The comparison's own steps (runComparison's, less its report, which is
// never opened, so every line is dropped): the pattern rooted at its first
// vertex of the largest degree, the closed form for the pair's shapes, or
// else the general method over the target's roots; each substitution is
// numbered as the report numbers it.
FoundSubstitution findSubstitution(Graph& pattern, Graph& target, std::int64_t number,
                                   const std::function<bool()>& stopRequested)
{
    FoundSubstitution result;
    if (number < 1)
        return result;
    Workspace unused;
    FindingInterface ui(stopRequested);
    ComparisonRun run(unused, ui, pattern, target);
    run.keepFinalState = false;
    run.onSubstitution = [&](const ComparisonRun& at) {
        if (at.substitutionCount == number) {
            result.mapping = at.mapping;
            ui.found = true;
        }
    };
    const PatternRoot root = choosePatternRoot(pattern);
    run.patternRoot = root.vertex;
    run.maxPatternDegree = root.degree;
    rootTree(pattern, run.patternRoot);
    buildLevels(pattern);
    run.patternHeight = pattern.vertex(run.patternRoot).height;
    if (!solveSpecialShape(run)) {
        preparePattern(run);
        run.substitutionCount = 0;
        tryTargetRoots(run);
    }
    result.found = run.substitutionCount;
    result.stopped = ui.stopped && !ui.found;
    return result;
}

} // namespace qm
