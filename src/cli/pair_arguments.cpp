#include "pair_arguments.h"

namespace qm::cli {

namespace {

const char* const rootNames[] = {"--root1", "--root2"};

} // namespace

CompareCommand PairArguments::read() const
{
    CompareCommand command;
    for (int slot = 0; slot < 2; ++slot) {
        command.library[slot] = library[slot];
        const auto entryNumber = parseNumber(entry[slot]);
        if (!entryNumber)
            throw CLI::ValidationError("ENTRY" + std::to_string(slot + 1) + " must be a whole number");
        command.entry[slot] = *entryNumber;
        for (const std::string& text : roots[slot]) {
            const auto list = parseNumberList(text);
            if (!list)
                throw CLI::ValidationError(std::string(rootNames[slot])
                                           + " needs a list of vertex numbers such as 3 or 2,5");
            command.roots[slot].insert(command.roots[slot].end(), list->begin(), list->end());
        }
    }
    command.reverse = reverse;
    command.read = libraries.read();
    return command;
}

void addPairArguments(CLI::App& command, PairArguments& arguments)
{
    command.add_option("LIBRARY1", arguments.library[0],
                       "the library of Graph 1 (a .drg file, or graph6, sparse6 or an edge list); - reads it from "
                       "standard input")
        ->required()
        ->type_name("FILE");
    command.add_option("ENTRY1", arguments.entry[0], "the number of Graph 1 in LIBRARY1, counting from 1")
        ->required()
        ->type_name("NUMBER");
    command.add_option("LIBRARY2", arguments.library[1], "the library of Graph 2")->required()->type_name("FILE");
    command.add_option("ENTRY2", arguments.entry[1], "the number of Graph 2 in LIBRARY2")
        ->required()
        ->type_name("NUMBER");
    command.add_flag("--reverse", arguments.reverse, "embed Graph 2 into Graph 1 instead (G1>G2)")
        ->disable_flag_override();
    const char* const help[] = {
        "root Graph 1 at these vertices in turn before the run, as picking them in the window's root "
        "list does (repeatable). This changes the order of each vertex's children, and so the order in "
        "which the substitutions are found and written, never their number",
        "the same for Graph 2",
    };
    for (int slot = 0; slot < 2; ++slot)
        command.add_option(rootNames[slot], arguments.roots[slot], help[slot])
            ->type_name("R[,R...]")
            ->expected(1)
            ->allow_extra_args(false)
            ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    addReadArguments(command, arguments.libraries, "both libraries");
}

} // namespace qm::cli
