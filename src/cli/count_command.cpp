#include "batch_commands.h"

namespace qm::cli {

// compare's path up to its run, then the count instead of the run.
int countCommand(const CountCommand& command, Environment& environment)
{
    BatchSession session(environment);
    if (auto failure = choosePair(session, command.pair))
        return exitCodeOf(*failure, environment);
    if (auto failure = session.count(command.pair.reverse))
        return exitCodeOf(*failure, environment);
    return exitSuccess;
}

} // namespace qm::cli
