#include "search/general_method.h"

#include "core/messages.h"
#include "search/target_roots.h"

#include <string>

namespace qm {

SolutionEnd runGeneralMethod(const SolutionRun& run)
{
    SubstitutionSink& sink = run.sink;
    sink.line(text::noAnalyticalDecision);
    sink.line(std::string(text::rootOfGraph1) + std::to_string(run.patternRoot));
    // The pattern's table holds the whole pattern below its root.
    run.observer.patternTableBuilt(run.pattern.vertexCount, run.pattern.vertexCount - 1);
    sink.line(text::generalSubstitutionsHeading);

    const SolutionEnd end = searchTargetRoots(run);

    if (end.stopped)
        sink.line(text::stoppedByUser);
    sink.line(text::countRule);
    sink.line(" " + std::to_string(end.substitutions) + std::string(text::substitutionsFoundSuffix));
    return end;
}

} // namespace qm
