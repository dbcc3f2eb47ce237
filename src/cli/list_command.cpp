#include "batch_commands.h"
#include "batch_interface.h"
#include "commands/slots.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/workspace.h"

namespace qm::cli {

int listCommand(const ListCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    BatchInterface ui(environment.err, false);
    Workspace workspace;
    const OpenOptions options{command.read, true, environment.in, nullptr};
    std::string problem;
    if (!guardMemory(ui, [&] { problem = openLibraryInto(workspace, 1, command.library, options, ui); }))
        return exitFailure;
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

} // namespace qm::cli
