#include "batch_commands.h"
#include "batch_interface.h"
#include "commands/convert.h"
#include "core/graph_file_error.h"
#include "core/memory.h"
#include "read_arguments.h"
#include "standard_input.h"
#include "subcommand.h"

#include <algorithm>
#include <memory>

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
    const auto& inputs = command.request.inputs;
    if (std::find(inputs.begin(), inputs.end(), "-") != inputs.end())
        if (const std::string why = standardInputProblem(environment); !why.empty())
            return fail("cannot open standard input: " + why);
    BatchInterface ui(environment.err, false);
    ConvertOutcome outcome;
    try {
        if (!guardMemory(ui, [&] { outcome = convertGraphs(command.request, *environment.in, environment.out, environment.stop); }))
            return exitFailure;
    } catch (const GraphFileError& error) {
        // An input a stop cut short may end inside a graph.
        if (!ui.stopRequested())
            return fail(error.what());
        outcome.stopped = true;
    }
    if (outcome.stopped) {
        environment.err << program << ": stopped; nothing was written\n";
        return exitStopped;
    }
    for (const std::string& note : outcome.notes)
        environment.err << program << ": " << note << '\n';
    if (outcome.notTrees > 0) {
        const bool one = outcome.notTrees == 1;
        environment.err << program << ": " << outcome.notTrees << (one ? " graph is not a tree" : " graphs are not trees")
                        << (command.request.treesOnly ? ", left out: " : one ? ", written as it is: " : ", written as they are: ")
                        << placesText(outcome) << '\n';
    }
    return exitSuccess;
}

Subcommand declareConvert(CLI::App& program)
{
    struct Options {
        ReadArguments read;
        std::string to;
        std::string name = "G";
        ConvertCommand command;
    };
    const auto options = std::make_shared<Options>();
    ConvertRequest& request = options->command.request;
    CLI::App* const app =
        program.add_subcommand("convert", "write the graphs of libraries, graph6, sparse6 or edge lists in another format");
    app->add_option("INPUT", request.inputs, "a file of graphs; - reads standard input")
        ->required()
        ->type_name("FILE");
    app->add_option("-o,--output", request.output, "the file to write (default: standard output)")
        ->type_name("FILE");
    addReadArguments(*app, options->read, "every INPUT");
    app->add_option("--to", options->to,
                    "write drg (a library), graph6, sparse6, edges (an edge list) or dot (Graphviz); without it "
                    "the extension of OUTPUT decides, and a library is written to standard output")
        ->type_name("FORMAT");
    app->add_option("--name", options->name,
                    "name the graphs of a format without names PREFIX1, PREFIX2, ... (default G), cut to 19 "
                    "characters")
        ->type_name("PREFIX");
    app->add_flag("--trees-only", request.treesOnly, "leave out the graphs that are not trees")
        ->disable_flag_override();
    app->footer("Reads the graphs of every INPUT in turn and writes them as one library or file. --base "
                "numbers the vertices of the edge lists read and written; vertex i of a library is vertex i-1 "
                "of graph6 and sparse6. A tree written as DOT names vertex 1 as its root and writes each edge "
                "parent first, so that Graphviz's dot draws it from vertex 1 down. Graphs that are not trees "
                "are written as they are, and standard error says how many there were and where "
                "(FILE:LINE).\n\n"
                "The output is written to a temporary file beside it and moved into place once every graph is "
                "written, so a conversion that fails leaves no half file and an existing OUTPUT as it was. "
                "Ctrl-C (SIGINT) or SIGTERM stops it the same way, with exit status 130.\n\n"
                "Exit status: 0 done, 1 a line that is no part of its format, a graph the output format cannot "
                "hold, or a file that cannot be read or written (said on standard error, naming FILE:LINE), "
                "2 bad arguments, 130 stopped (129 by SIGHUP).");
    app->callback([options] {
        ConvertRequest& request = options->command.request;
        request.read = options->read.read();
        request.writtenBase = request.read.base;
        if (!options->to.empty())
            request.to = formatArgument("--to", options->to, true);
        const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
        if (std::any_of(options->name.begin(), options->name.end(), blank))
            throw CLI::ValidationError("--name must be one word, without blanks");
        request.namePrefix = options->name;
        if (!outputFormat(request))
            throw CLI::ValidationError("cannot tell the format to write from " + request.output + "; --to names it");
    });
    return {app, [options](Environment& environment) { return convertCommand(options->command, environment); }};
}

} // namespace qm::cli
