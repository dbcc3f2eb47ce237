/*
 * Keeps a run's count, its end flags and the deferred settling of the target in step.
 */
#include "search/run_state.h"

#include <algorithm>
#include <utility>

namespace qm {

bool ComparisonRun::recordSubstitution()
{
    ++substitutionCount;
    report.writeSubstitution(substitutionCount, mapping, target.vertexCount);
    // Called after the count and the report line, so the observer sees both up to date.
    if (onSubstitution)
        onSubstitution(*this);
    return !stopRequested();
}

void ComparisonRun::stepProgress(i64 steps)
{
    ui.stepProgress(static_cast<int>(std::min<i64>(steps, i64{1} << 30)));
}

void ComparisonRun::settleTargetLater(std::function<void()> settle)
{
    if (keepFinalState)
        settleAfterSection = std::move(settle);
}

void ComparisonRun::settleTarget()
{
    // The exchange empties the stored function first, so a second call does nothing.
    if (const auto settle = std::exchange(settleAfterSection, {}))
        settle();
}

bool ComparisonRun::stopRequested()
{
    if (!ended && ui.stopRequested())
        stopped = true;
    ended = stopped || report.writeFailed();
    return ended;
}

} // namespace qm
