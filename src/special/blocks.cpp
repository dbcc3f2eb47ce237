#include "blocks.h"

#include "core/messages.h"

#include <string>

namespace qm {

void writeCountBlock(const SolutionRun& run, const SolutionEnd& end)
{
    if (end.stopped)
        run.sink.line(text::stoppedByUser);
    run.sink.line(text::countRule);
    run.sink.line("   " + std::to_string(end.substitutions) + std::string(text::substitutionsFoundSuffix));
}

SolutionEnd endOf(const FoundSoFar& found)
{
    SolutionEnd end;
    end.substitutions = found.substitutions;
    end.stopped = found.stopped;
    end.sinkFailed = found.sinkFailed;
    end.lastTried = found.lastTried;
    return end;
}

} // namespace qm
