#pragma once
#include "arguments.h"
#include "batch_command.h"
#include "batch_interface.h"
#include "core/workspace.h"

#include <optional>

namespace qm::cli {

// Each command's work, given its parsed arguments; returns the exit code.
int listCommand(const ListCommand& command, Environment& environment);
int compareCommand(const CompareCommand& command, Environment& environment);
int countCommand(const CountCommand& command, Environment& environment);

// What compare does before its run, for count too: opens both libraries,
// chooses both entries, makes the root picks and checks that the pattern is
// no bigger than its target. Returns the exit code when a step refuses (said
// on err), nothing when both graphs are ready in `workspace`.
std::optional<int> chooseComparedPair(const CompareCommand& command, Environment& environment, BatchInterface& ui,
                                      Workspace& workspace);

} // namespace qm::cli
