#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"
#include "pair_arguments.h"
#include "subcommand.h"

#include <memory>

namespace qm::cli {

int exitCodeOf(const ActionFailure& failure, Environment& environment)
{
    if (!failure.problem.empty())
        environment.err << program << ": " << failure.problem << '\n';
    return failure.exitCode;
}

// A signal between the steps leaves the rest undone: the command that
// follows says it was stopped.
ActionResult choosePair(BatchSession& session, const CompareCommand& command)
{
    session.setReadOptions(command.read);
    for (int slot = 1; slot <= 2; ++slot)
        if (auto failure = session.open(slot, command.library[slot - 1]); failure || stopToken().stop_requested())
            return failure;
    for (int slot = 1; slot <= 2; ++slot)
        if (auto failure = session.choose(slot, command.entry[slot - 1]); failure || stopToken().stop_requested())
            return failure;
    for (int slot = 1; slot <= 2; ++slot)
        for (const i32 root : command.roots[slot - 1])
            if (auto failure = session.root(slot, root); failure || stopToken().stop_requested())
                return failure;
    return std::nullopt;
}

// The window's path to one run in a fresh workspace: open, open, choose,
// choose, the root picks, compare.
int compareCommand(const CompareCommand& command, Environment& environment)
{
    BatchSession session(environment, BatchSession::Afterwards::Ends);
    if (command.jobs > 0)
        session.setJobs(command.jobs);
    if (command.report)
        session.setReport(*command.report);
    if (auto failure = choosePair(session, command))
        return exitCodeOf(*failure, environment);
    if (auto failure = session.compare(command.reverse, command.overwrite))
        return exitCodeOf(*failure, environment);
    return exitSuccess;
}

Subcommand declareCompare(CLI::App& program)
{
    struct Options {
        PairArguments pair;
        std::string report;
        bool overwrite = false;
        std::string jobs;
        CompareCommand command;
    };
    const auto options = std::make_shared<Options>();
    CLI::App* const app =
        program.add_subcommand("compare", "find every embedding of one tree in another and write them to a report");
    addPairArguments(*app, options->pair);
    CLI::Option* const report = app->add_option(
        "--report", options->report,
        "the report file (default: report.rep in the current folder); - writes the section to standard "
        "output in place of the count line");
    report->type_name("FILE");
    app->add_flag("--overwrite", options->overwrite,
                  "start an existing report anew; without it the new section is appended")
        ->disable_flag_override();
    app->add_option("--jobs", options->jobs, "search on N threads (default: every core the program may use)")
        ->type_name("N");
    app->footer("Graph 1 is entry ENTRY1 of LIBRARY1 and Graph 2 entry ENTRY2 of LIBRARY2 (entries count "
                "from 1). The run embeds Graph 1 in Graph 2 (G1<G2 in the window), writes every substitution "
                "to one new section of the report and prints how many (\"32 substitutions\"). The section is "
                "the same, byte for byte, whatever the number of threads.\n\n"
                "Ctrl-C (SIGINT) or SIGTERM stops the run after the substitution it is writing: the "
                "section is closed as usual, with a line saying it was stopped, and the exit status is 130. "
                "A second signal at least a second after the first ends the program at once.\n\n"
                "A report that is LIBRARY1 or LIBRARY2, under any name (a hard or a symbolic link), is "
                "refused before the search starts, and nothing is written. A line the disk cannot take whole "
                "is cut off again, so the report always ends with a whole line.\n\n"
                "Exit status: 0 done, 1 the comparison could not be carried out (a graph or the report "
                "refused, or the report could not be opened or written; said on standard error), "
                "2 bad arguments, 130 stopped (129 by SIGHUP).");
    app->callback([options, report] {
        options->command = options->pair.read();
        if (report->count() > 0) {
            if (options->report.empty())
                throw CLI::ValidationError("--report needs a file name");
            options->command.report = options->report;
        }
        options->command.overwrite = options->overwrite;
        options->command.jobs = jobsArgument(options->jobs);
    });
    return {app, [options](Environment& environment) { return compareCommand(options->command, environment); }};
}

} // namespace qm::cli
