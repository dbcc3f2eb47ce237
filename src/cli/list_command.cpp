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
    if (const std::string why = libraryOpenError(command.library); !why.empty())
        return fail("cannot open the library " + command.library + ": " + why);
    BatchInterface ui(environment.err, false);
    Workspace workspace;
    if (!guardMemory(ui, [&] { openLibrary(workspace, command.library, ui); }))
        return exitFailure;
    const GraphLibrary& library = workspace.library(1);
    for (std::size_t k = 0; k < library.entries.size(); ++k)
        environment.out << k + 1 << '\t' << library.entries[k].name << '\t' << library.entries[k].size << '\n';
    return exitSuccess;
}

} // namespace qm::cli
