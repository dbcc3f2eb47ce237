#include "batch_commands.h"
#include "batch_interface.h"
#include "commands/slots.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/workspace.h"
#include "subcommand.h"

#include <memory>

namespace qm::cli {

int listCommand(const ListCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    if (const std::string why = libraryOpenError(command.library); !why.empty())
        return fail("cannot open the library " + command.library + ": " + why);
    BatchInterface ui(environment.err, false);
    Workspace workspace;
    if (!guardMemory(ui, [&] { openLibrary(workspace, command.library, ui); }))
        return exitFailure;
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
    const auto command = std::make_shared<ListCommand>();
    CLI::App* const app = program.add_subcommand("list", "print the number, name and size of each graph of a library");
    app->add_option("LIBRARY", command->library, "the library (a .drg file)")->required()->type_name("FILE");
    app->footer("One line per graph, its number, name and size separated by tabs. When the library's count "
                "claims more graphs than the file holds, one line on standard error says how many.");
    return {app, [command](Environment& environment) { return listCommand(*command, environment); }};
}

} // namespace qm::cli
