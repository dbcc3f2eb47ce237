#pragma once
#include "batch_command.h"

#include <string>

namespace qm::cli {

// Empty when a library or graphs can be read from standard input as the
// environment has it; otherwise why not: closed, a folder, or open only
// for writing. A stream a caller put in place of the process's is taken as
// it is.
std::string standardInputProblem(const Environment& environment);

} // namespace qm::cli
