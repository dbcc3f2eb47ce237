#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"

namespace qm::cli {

// The window's path to one run in a fresh workspace: open, open, choose,
// choose, the root picks, compare.
int compareCommand(const CompareCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    const auto failed = [&](const ActionFailure& failure) {
        return failure.problem.empty() ? exitFailure : fail(failure.problem);
    };
    BatchSession session(environment);
    if (command.report)
        session.setReport(*command.report);

    for (int slot = 1; slot <= 2; ++slot)
        if (const auto failure = session.open(slot, command.library[slot - 1]))
            return failed(*failure);
    for (int slot = 1; slot <= 2; ++slot)
        if (const auto failure = session.choose(slot, command.entry[slot - 1]))
            return failed(*failure);
    for (int slot = 1; slot <= 2; ++slot)
        for (const i32 root : command.roots[slot - 1])
            if (const auto failure = session.root(slot, root))
                return failed(*failure);
    if (const auto failure = session.compare(command.reverse, command.overwrite))
        return failed(*failure);
    return exitSuccess;
}

} // namespace qm::cli
