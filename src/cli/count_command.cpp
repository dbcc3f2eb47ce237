#include "batch_commands.h"
#include "pair_arguments.h"
#include "subcommand.h"

#include <memory>

namespace qm::cli {

// compare's path up to its run, then the count instead of the run.
int countCommand(const CountCommand& command, Environment& environment)
{
    BatchSession session(environment, BatchSession::Afterwards::EndsWithACount);
    if (auto failure = choosePair(session, command.pair))
        return exitCodeOf(*failure, environment);
    if (auto failure = session.count(command.pair.reverse))
        return exitCodeOf(*failure, environment);
    return exitSuccess;
}

Subcommand declareCount(CLI::App& program)
{
    struct Options {
        PairArguments pair;
        std::string report;
        bool overwrite = false;
        CountCommand command;
    };
    const auto options = std::make_shared<Options>();
    CLI::App* const app =
        program.add_subcommand("count", "print how many embeddings compare would find, without a report");
    addPairArguments(*app, options->pair);
    // Taken only to say that count has no report.
    CLI::Option* const report = app->add_option("--report", options->report)->group("");
    CLI::Option* const overwrite = app->add_flag("--overwrite", options->overwrite)->group("");
    app->footer("Prints the number of substitutions compare would write for the same arguments (\"32 "
                "substitutions\") without listing them. The number is exact, also past 2^64, and comes from a "
                "dynamic programme over the target's edges, so a small pattern in a tree of a million "
                "vertices takes about a second.\n\n"
                "Ctrl-C (SIGINT) or SIGTERM stops the count; nothing is printed and the exit status is 130.\n\n"
                "Exit status: 0 done, 1 the count could not be carried out (a graph is refused, or the "
                "pattern would make the programme too large), 2 bad arguments, 130 stopped (129 by SIGHUP).");
    app->callback([options, report, overwrite] {
        if (report->count() > 0 || overwrite->count() > 0)
            throw CLI::ValidationError("there is no report to write (--report and --overwrite are for compare)");
        options->command.pair = options->pair.read();
    });
    return {app, [options](Environment& environment) { return countCommand(options->command, environment); }};
}

} // namespace qm::cli
