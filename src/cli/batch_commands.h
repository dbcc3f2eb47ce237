#pragma once
#include "arguments.h"
#include "batch_command.h"
#include "batch_session.h"
#include "batch_interface.h"
#include "core/workspace.h"

#include <optional>

namespace qm::cli {

// Each command's work, given its parsed arguments; returns the exit code.
int listCommand(const ListCommand& command, Environment& environment);
int compareCommand(const CompareCommand& command, Environment& environment);
int sessionCommand(const SessionCommand& command, Environment& environment);
int countCommand(const CountCommand& command, Environment& environment);
int convertCommand(const ConvertCommand& command, Environment& environment);
int drawCommand(const DrawCommand& command, Environment& environment);

// What compare does before its run, for count too: opens both libraries,
// chooses both entries and makes the root picks.
ActionResult choosePair(BatchSession& session, const CompareCommand& command);
// The exit code of a failed action, said on err unless said already.
int exitCodeOf(const ActionFailure& failure, Environment& environment);

} // namespace qm::cli
