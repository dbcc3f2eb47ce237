#pragma once
#include "arguments.h"
#include "batch_command.h"

namespace qm::cli {

// Each command's work, given its parsed arguments; returns the exit code.
int listCommand(const ListCommand& command, Environment& environment);
int compareCommand(const CompareCommand& command, Environment& environment);
int sessionCommand(const SessionCommand& command, Environment& environment);

} // namespace qm::cli
