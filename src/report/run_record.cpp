#include "search/run_state.h"

namespace qm {

void ComparisonRun::recordSubstitution()
{
    ++substitutionCount;
    report.writeSubstitution(substitutionCount, mapping, target.vertexCount);
    if (onSubstitution)
        onSubstitution(*this);
}

} // namespace qm
