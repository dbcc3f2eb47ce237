#include "batch_command.h"

#include "arguments.h"
#include "batch_commands.h"
#include "batch_interface.h"

#include <variant>

namespace qm::cli {

std::string usageText()
{
    return "Usage:\n"
           "  quillmore-cli list LIBRARY\n"
           "  quillmore-cli compare LIBRARY1 ENTRY1 LIBRARY2 ENTRY2 [options]\n"
           "  quillmore-cli session SCRIPT\n"
           "  quillmore-cli count LIBRARY1 ENTRY1 LIBRARY2 ENTRY2 [options]\n"
           "  quillmore-cli --help\n"
           "\n"
           "list     prints one line per graph of the library: number, name and size,\n"
           "         separated by tabs.\n"
           "compare  chooses graph ENTRY1 of LIBRARY1 as Graph 1 and graph ENTRY2 of\n"
           "         LIBRARY2 as Graph 2 (entries count from 1), finds every embedding of\n"
           "         Graph 1 into Graph 2 and writes them as one section of the report.\n"
           "session  carries out the window's actions in SCRIPT (- for standard input),\n"
           "         one a line, in one workspace:\n"
           "           open SLOT LIBRARY    open a library into slot 1 or 2 (it must be empty)\n"
           "           choose SLOT ENTRY    choose entry ENTRY (from 1) of the slot's library\n"
           "           root SLOT R          root the slot's tree at vertex R\n"
           "           clear SLOT           empty the slot\n"
           "           report FILE          where the following compares write\n"
           "           compare [--reverse] [--overwrite]\n"
           "                                G1<G2 (G1>G2 with --reverse), appending to an\n"
           "                                existing report unless --overwrite is given\n"
           "         Blank lines and lines starting with # are skipped; a path with blanks\n"
           "         goes in double quotes. Each compare prints its count. The session\n"
           "         stops at the first line it cannot carry out, naming SCRIPT:LINE.\n"
           "count    prints the number of embeddings compare would find, without listing\n"
           "         them and without a report.\n"
           "\n"
           "Options of compare (count takes --reverse, --root1 and --root2):\n"
           "  --reverse          embed Graph 2 into Graph 1 instead (G1>G2)\n"
           "  --root1 R[,R...]   pick these roots of Graph 1, in this order, first\n"
           "  --root2 R[,R...]   the same for Graph 2\n"
           "  --report FILE      the report file (default: report.rep in the current folder)\n"
           "  --overwrite        start an existing report anew; without it the new section\n"
           "                     is appended\n"
           "\n"
           "Ctrl-C (SIGINT) or SIGTERM stops a comparison after the substitution it is\n"
           "writing; the section is closed as usual, with a line saying it was stopped.\n"
           "\n"
           "Exit status: 0 done, 1 the command could not be carried out, 2 bad arguments\n"
           "(or a session line that does not parse), 130 the comparison was stopped.\n";
}

int runBatchCommand(const std::vector<std::string>& args, Environment& environment)
{
    const Command command = parseArguments(args);
    if (const auto* usage = std::get_if<UsageError>(&command)) {
        environment.err << program << ": " << usage->problem << "\n\n" << usageText();
        return exitUsage;
    }
    if (std::holds_alternative<HelpCommand>(command)) {
        environment.out << usageText();
        return exitSuccess;
    }
    if (const auto* list = std::get_if<ListCommand>(&command))
        return listCommand(*list, environment);
    if (const auto* session = std::get_if<SessionCommand>(&command))
        return sessionCommand(*session, environment);
    if (const auto* count = std::get_if<CountCommand>(&command))
        return countCommand(*count, environment);
    return compareCommand(std::get<CompareCommand>(command), environment);
}

} // namespace qm::cli
