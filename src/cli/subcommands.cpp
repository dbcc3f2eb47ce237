#include "subcommand.h"

namespace qm::cli {

// A new subcommand: a file of its own with its declare function, and a line
// here.
std::vector<Subcommand> declareSubcommands(CLI::App& program)
{
    constexpr SubcommandDeclaration declarations[] = {
        declareList,
        declareCompare,
        declareCount,
        declareSession,
        declareConvert,
        declareTable,
        declareDraw,
    };
    std::vector<Subcommand> subcommands;
    for (const SubcommandDeclaration declare : declarations)
        subcommands.push_back(declare(program));
    return subcommands;
}

} // namespace qm::cli
