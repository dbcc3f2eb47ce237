#pragma once
#include "core/formats/format.h"

#include <CLI/CLI.hpp>

#include <string>

namespace qm::cli {

// --from FORMAT and --base 0|1, as every command that reads libraries takes
// them, as the user wrote them.
struct ReadArguments {
    std::string from;
    std::string base = "1";

    // The options read; throws CLI::ValidationError naming the one that is
    // wrong.
    ReadOptions read() const;
};

// Declares the options on `command`; `what` names what they read in the help
// ("the libraries", "every INPUT").
void addReadArguments(CLI::App& command, ReadArguments& arguments, const std::string& what);

// The format named `name` (drg, graph6, sparse6, edges, or dot when
// `writing`); throws CLI::ValidationError naming `option` otherwise.
GraphFormat formatArgument(const std::string& option, const std::string& name, bool writing);

// 0 or 1; throws CLI::ValidationError naming `option` otherwise.
int baseArgument(const std::string& option, const std::string& text);

// --jobs N: a number of threads from 1 to 4096, or 0 when `text` is empty
// (every core the program may use); throws CLI::ValidationError otherwise.
unsigned jobsArgument(const std::string& text);

} // namespace qm::cli
