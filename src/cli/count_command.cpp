#include "batch_commands.h"
#include "batch_interface.h"
#include "core/memory.h"
#include "core/workspace.h"
#include "search/substitution_count.h"

#include <cstdint>
#include <string>

namespace qm::cli {

namespace {

std::string refusalText(const CountRefusal& refusal)
{
    const auto megabytes = [](std::uint64_t bytes) { return std::to_string((bytes + 999'999) / 1'000'000) + " MB"; };
    switch (refusal.limit) {
    case CountRefusal::Limit::StatesPerVertex:
        return "cannot count: the children of pattern vertex " + std::to_string(refusal.patternVertex)
               + " have too many different shapes, the count would track " + std::to_string(refusal.figure)
               + " states (at most " + std::to_string(refusal.allowed) + ")";
    case CountRefusal::Limit::Bytes:
        return "cannot count: the count would need about " + megabytes(refusal.figure) + " of memory (at most "
               + megabytes(refusal.allowed) + ")";
    case CountRefusal::Limit::Steps:
        return "cannot count: the count would take about " + std::to_string(refusal.figure) + " steps (at most "
               + std::to_string(refusal.allowed) + ")";
    case CountRefusal::Limit::ExactSteps:
        break;
    }
    return "cannot count: the number passes 64 bits, and counting it exactly would take more than "
           + std::to_string(refusal.allowed) + " steps";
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
