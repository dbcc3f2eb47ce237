#include "batch_commands.h"
#include "batch_interface.h"
#include "commands/slots.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/workspace.h"
#include "read_arguments.h"
#include "standard_input.h"
#include "subcommand.h"

#include <memory>

namespace qm::cli {

int listCommand(const ListCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    BatchInterface ui(environment.err, false);
    Workspace workspace;
    if (command.library == "-")
        if (const std::string why = standardInputProblem(environment); !why.empty())
            return fail("cannot open the library -: " + why);
    const OpenOptions options{command.read, true, environment.in, nullptr};
    std::string problem;
    if (!guardMemory(ui, [&] { problem = openLibraryInto(workspace, 1, command.library, options, ui); }))
        return exitFailure;
    // A stop ends the wait for a pipe's writer: what was read is no library.
    if (!problem.empty() && ui.stopRequested()) {
        fail("stopped while opening the library " + command.library);
        return exitStopped;
    }
    if (!problem.empty())
        return fail(problem);
    const GraphLibrary& library = workspace.library(1);
    const std::size_t read = library.entries.size();
    for (std::size_t k = 0; k < read; ++k)
        environment.out << k + 1 << '\t' << library.entries[k].name << '\t' << library.entries[k].size << '\n';
    // A count beyond what the file holds: the window lists the rest as empty
    // entries; here one line says how many instead of printing them all.
    const i32 missing = library.count - static_cast<i32>(read);
    if (missing > 0)
        environment.err << program << ": " << command.library << ": its count claims " << missing << " more "
                        << (missing == 1 ? "graph" : "graphs") << " than the file holds (entries " << read + 1
                        << " to " << library.count << " are empty)\n";
    return exitSuccess;
}

Subcommand declareList(CLI::App& program)
{
    struct Options {
        ReadArguments read;
        ListCommand command;
    };
    const auto options = std::make_shared<Options>();
    ListCommand* const command = &options->command;
    CLI::App* const app = program.add_subcommand("list", "print the number, name and size of each graph of a library");
    app->add_option("LIBRARY", command->library,
                    "the library (a .drg file, or graph6, sparse6 or an edge list); - reads it from standard input")
        ->required()
        ->type_name("FILE");
    addReadArguments(*app, options->read, "the library");
    app->callback([options] { options->command.read = options->read.read(); });
    app->footer("One line per graph, its number, name and size separated by tabs. When the library's count "
                "claims more graphs than the file holds, one line on standard error says how many.");
    return {app, [options](Environment& environment) { return listCommand(options->command, environment); }};
}

} // namespace qm::cli
