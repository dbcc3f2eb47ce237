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
    if (!ended && ui.stopRequested())
        stopped = true;
    ended = stopped || report.writeFailed();
    return ended;
}

} // namespace qm
