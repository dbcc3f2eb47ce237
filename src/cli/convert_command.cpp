#include "batch_commands.h"
#include "batch_interface.h"
#include "commands/convert.h"
#include "core/graph_file_error.h"
#include "core/memory.h"

namespace qm::cli {

namespace {

// "a.g6:1, a.g6:3 and 5 more".
std::string placesText(const ConvertOutcome& outcome)
{
    std::string text;
    for (const std::string& place : outcome.notTreePlaces)
        text += (text.empty() ? "" : ", ") + place;
    const auto more = outcome.notTrees - static_cast<std::int64_t>(outcome.notTreePlaces.size());
    if (more > 0)
        text += " and " + std::to_string(more) + " more";
    return text;
}

} // namespace

int convertCommand(const ConvertCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    BatchInterface ui(environment.err, false);
    ConvertOutcome outcome;
    try {
        if (!guardMemory(ui, [&] { outcome = convertGraphs(command.request, *environment.in, environment.out, ui); }))
            return exitFailure;
    } catch (const GraphFileError& error) {
        return fail(error.what());
    }
    if (outcome.stopped) {
        environment.err << program << ": stopped; nothing was written\n";
        return exitStopped;
    }
    for (const std::string& note : outcome.notes)
        environment.err << program << ": " << note << '\n';
    if (outcome.notTrees > 0) {
        const std::string graphs = outcome.notTrees == 1 ? "1 graph is" : std::to_string(outcome.notTrees) + " graphs are";
        environment.err << program << ": " << graphs << " not a tree"
                        << (command.request.treesOnly ? ", left out: " : ", written as they are: ")
                        << placesText(outcome) << '\n';
    }
    return exitSuccess;
}

} // namespace qm::cli
