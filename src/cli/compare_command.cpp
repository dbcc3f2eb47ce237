#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"

namespace qm::cli {

int exitCodeOf(const ActionFailure& failure, Environment& environment)
{
    if (!failure.problem.empty())
        environment.err << program << ": " << failure.problem << '\n';
    return failure.exitCode;
}

ActionResult choosePair(BatchSession& session, const CompareCommand& command)
{
    for (int slot = 1; slot <= 2; ++slot)
        if (auto failure = session.open(slot, command.library[slot - 1]))
            return failure;
    for (int slot = 1; slot <= 2; ++slot)
        if (auto failure = session.choose(slot, command.entry[slot - 1]))
            return failure;
    for (int slot = 1; slot <= 2; ++slot)
        for (const i32 root : command.roots[slot - 1])
            if (auto failure = session.root(slot, root))
                return failure;
    return std::nullopt;
}

// The window's path to one run in a fresh workspace: open, open, choose,
// choose, the root picks, compare.
int compareCommand(const CompareCommand& command, Environment& environment)
{
    BatchSession session(environment);
    if (command.report)
        session.setReport(*command.report);
    if (auto failure = choosePair(session, command))
        return exitCodeOf(*failure, environment);
    if (auto failure = session.compare(command.reverse, command.overwrite))
        return exitCodeOf(*failure, environment);
    return exitSuccess;
}

} // namespace qm::cli
