#pragma once
// How a subcommand joins quillmore-cli: one file declares its arguments and
// help and says what to run, and subcommands.cpp lists it.
#include "batch_command.h"

#include <CLI/CLI.hpp>

#include <functional>
#include <vector>

namespace qm::cli {

// What a subcommand does once its arguments have been read; returns the
// exit code.
using CommandWork = std::function<int(Environment&)>;

struct Subcommand {
    CLI::App* app = nullptr; // owned by the program's parser
    CommandWork work;
};

// Declares one subcommand on `program` (name, help text, arguments) and
// gives the work to run when the command line names it. Checks that need
// more than the parser's own go in the subcommand's callback, which throws
// CLI::ValidationError with a short reason ("ENTRY1 must be a whole
// number"); it runs after --help has been looked for, so a bad argument
// never hides the help.
using SubcommandDeclaration = Subcommand (*)(CLI::App& program);

Subcommand declareList(CLI::App& program);
Subcommand declareCompare(CLI::App& program);
Subcommand declareCount(CLI::App& program);
Subcommand declareSession(CLI::App& program);
Subcommand declareConvert(CLI::App& program);
Subcommand declareTable(CLI::App& program);
Subcommand declareDraw(CLI::App& program);

// Every subcommand of quillmore-cli, in the order the help lists them.
std::vector<Subcommand> declareSubcommands(CLI::App& program);

} // namespace qm::cli
