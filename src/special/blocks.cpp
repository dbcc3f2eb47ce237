#include "blocks.h"

#include "core/messages.h"

#include <string>

namespace qm {

void writeCountBlock(ComparisonRun& run)
{
    if (run.stopped)
        run.report.line(text::stoppedByUser);
    run.report.line(text::countRule);
    run.report.line("   " + std::to_string(run.substitutionCount) + std::string(text::substitutionsFoundSuffix));
}

} // namespace qm
