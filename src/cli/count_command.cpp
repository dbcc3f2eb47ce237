#include "batch_commands.h"
#include "batch_interface.h"
#include "core/memory.h"
#include "core/workspace.h"
#include "search/substitution_count.h"

#include <string>

namespace qm::cli {

namespace {

std::string refusalText(const CountRefusal& refusal)
{
    const std::string allowed = " (at most " + std::to_string(refusal.allowed) + ")";
    if (refusal.limit == CountRefusal::Limit::StatesPerVertex)
        return "cannot count: the children of pattern vertex " + std::to_string(refusal.patternVertex)
               + " have too many different shapes, the count would track " + std::to_string(refusal.figure)
               + " states" + allowed;
    return "cannot count: the count would take about " + std::to_string(refusal.figure) + " steps" + allowed;
}

} // namespace

int countCommand(const CountCommand& command, Environment& environment)
{
    BatchInterface ui(environment.err, false);
    Workspace workspace;
    if (const auto refused = chooseComparedPair(command.pair, environment, ui, workspace))
        return *refused;

    const int patternSlot = command.pair.reverse ? 2 : 1;
    SubstitutionCount counted;
    if (!guardMemory(ui, [&] {
            counted = countSubstitutions(workspace.graph(patternSlot), workspace.graph(3 - patternSlot));
        }))
        return exitFailure;
    if (counted.refusal)
        return Failure(environment.err)(refusalText(*counted.refusal));
    environment.out << decimalText(counted.substitutions) << " substitutions\n";
    return exitSuccess;
}

} // namespace qm::cli
