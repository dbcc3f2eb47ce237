#include "search/run_state.h"

namespace qm {

bool ComparisonRun::recordSubstitution()
{
    ++substitutionCount;
    report.writeSubstitution(substitutionCount, mapping, target.vertexCount);
    if (onSubstitution)
        onSubstitution(*this);
    return !stopRequested();
}

bool ComparisonRun::stopRequested()
{
    if (!stopped && ui.stopRequested())
        stopped = true;
    return stopped;
}

} // namespace qm
