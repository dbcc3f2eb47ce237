#include "table_command.h"

#include "arguments.h"
#include "batch_interface.h"
#include "commands/count_table.h"
#include "core/graph_file_error.h"
#include "core/input_file.h"
#include "core/memory.h"
#include "core/open_library.h"
#include "read_arguments.h"
#include "standard_input.h"
#include "table_output.h"
#include "subcommand.h"
#include "table_progress.h"

#include <charconv>
#include <filesystem>
#include <memory>
#include <thread>
#include <vector>

#include <sched.h>
#include <sys/stat.h>

namespace qm::cli {

namespace fs = std::filesystem;

std::optional<std::pair<std::uint64_t, std::uint64_t>> parsePart(std::string_view text)
{
    const auto slash = text.find('/');
    if (slash == std::string_view::npos)
        return std::nullopt;
    const auto number = [](std::string_view digits) -> std::optional<std::uint64_t> {
        std::uint64_t value = 0;
        const auto [end, error] = std::from_chars(digits.data(), digits.data() + digits.size(), value);
        if (digits.empty() || error != std::errc{} || end != digits.data() + digits.size())
            return std::nullopt;
        return value;
    };
    const auto residue = number(text.substr(0, slash));
    const auto modulus = number(text.substr(slash + 1));
    if (!residue || !modulus || *residue >= *modulus)
        return std::nullopt;
    return std::pair{*residue, *modulus};
}

namespace {

// True when both names read one library: standard input twice, one pipe
// (or device) by any names, or one regular file named so that its format
// is settled alike. It is then read once and serves both sides: a stream can
// only be read once, and a file need not be.
bool oneLibrary(const std::string& first, const std::string& second)
{
    if (first == "-" || second == "-")
        return first == second;
    struct stat one {}, other {};
    if (::stat(first.c_str(), &one) != 0 || ::stat(second.c_str(), &other) != 0 || one.st_dev != other.st_dev
        || one.st_ino != other.st_ino)
        return false;
    return !S_ISREG(one.st_mode) || fs::path(first).extension() == fs::path(second).extension();
}

// A library's file, or its pipe waited for in a way a stop ends.
std::unique_ptr<InputFile> openInput(const std::string& path, UserInterface& ui)
{
    auto opened = InputFile::open(path, [&ui] { return ui.stopRequested(); });
    if (const auto* why = std::get_if<std::string>(&opened))
        throw GraphFileError("cannot open the library " + path + ": " + *why);
    return std::move(std::get<std::unique_ptr<InputFile>>(opened));
}

TableLibrary readTable(const std::string& path, Environment& environment, const ReadOptions& read, TableRole role,
                       UserInterface& ui, unsigned threads, PatternPreparing preparing)
{
    if (path == "-")
        return readTableLibrary(*environment.in, "standard input", read, role, ui, threads, preparing);
    const auto file = openInput(path, ui);
    std::istream in(file.get());
    return readTableLibrary(in, path, read, role, ui, threads, preparing);
}

std::string plural(std::uint64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Says on err what list says of a library whose count claims more than its
// file holds; `path` is the name the library was given on this side.
void tellMissing(const TableLibrary& library, const std::string& path, Environment& environment)
{
    if (library.missing <= 0)
        return;
    const auto held = library.entries.size();
    environment.err << program << ": " << (path == "-" ? library.path : path) << ": its count claims "
                    << plural(static_cast<std::uint64_t>(library.missing), "more graph", "more graphs")
                    << " than the file holds (entries " << held + 1 << " to "
                    << held + static_cast<std::size_t>(library.missing) << " are left out)\n";
}

} // namespace

int tableCommand(const TableCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    for (const std::string* library : {&command.patterns, &command.targets}) {
        const std::string why = *library == "-" ? standardInputProblem(environment) : streamOpenError(*library);
        if (!why.empty())
            return fail("cannot open the library " + *library + ": " + why);
    }

    // "-" is standard output, as for every named output.
    const bool toFile = command.output && *command.output != "-";
    std::optional<TableOutput> output;
    if (toFile) {
        std::vector<FileIdentity> inputs;
        for (const std::string* library : {&command.patterns, &command.targets})
            if (const auto identity = regularFileIdentity(*library))
                inputs.push_back(*identity);
        auto opened = TableOutput::openFile(*command.output, inputs);
        if (const auto* why = std::get_if<std::string>(&opened))
            return fail("cannot write the table " + *command.output + ": " + *why);
        output.emplace(std::move(std::get<TableOutput>(opened)));
    } else if (environment.outDescriptor >= 0) {
        environment.out.flush();
        output.emplace(TableOutput::onDescriptor(environment.outDescriptor));
    } else {
        output.emplace(environment.out);
    }
    const std::string destination = toFile ? *command.output : "standard output";
    const auto stopped = [&](std::uint64_t rowsWritten) {
        environment.err << program << ": the table was stopped; ";
        if (output->heldBack())
            environment.err << destination << " was left as it was\n";
        else
            environment.err << plural(rowsWritten, "row was", "rows were") << " written to " << destination << '\n';
        output->abandon();
        return exitStopped;
    };

    BatchInterface ui(environment.err, false);
    const unsigned threads = command.jobs > 0 ? command.jobs : availableCores();
    TableLibrary patterns, targets;
    bool bothSides = false; // targets unread: patterns serves both sides
    const TableRole patternRole = command.reverse ? TableRole::Targets : TableRole::Patterns;
    const TableRole targetRole = command.reverse ? TableRole::Patterns : TableRole::Targets;
    // The table's pieces go pattern by pattern, so the first library's
    // patterns are prepared on the threads as the pieces reach them; the
    // second's, every piece needs from the start.
    const PatternPreparing firstPatterns =
        threads > 1 && !command.reverse ? PatternPreparing::AsCounted : PatternPreparing::AtOnce;
    try {
        if (!guardMemory(ui, [&] {
                if (oneLibrary(command.patterns, command.targets)) {
                    // A library against itself: read and prepared once.
                    patterns = readTable(command.patterns, environment, command.read, TableRole::Both, ui, threads,
                                         firstPatterns);
                    bothSides = true;
                    return;
                }
                patterns = readTable(command.patterns, environment, command.read, patternRole, ui, threads,
                                     firstPatterns);
                targets = readTable(command.targets, environment, command.read, targetRole, ui, threads,
                                    PatternPreparing::AtOnce);
            }))
            return exitFailure;
    } catch (const GraphFileError& error) {
        // A library a stop cut short may end inside a graph.
        if (!ui.stopRequested())
            return fail(error.what());
    }
    if (ui.stopRequested())
        return stopped(0);
    const TableLibrary& targetSide = bothSides ? patterns : targets;
    tellMissing(patterns, command.patterns, environment);
    tellMissing(targetSide, command.targets, environment);

    TableOptions options;
    options.reverse = command.reverse;
    options.threads = threads;
    options.partResidue = command.partResidue;
    options.partModulus = command.partModulus;
    const std::uint64_t pairs = tableRowCount(patterns, targetSide, options);

    const TableRowText rowText(command.format, patterns, targetSide);
    if (!output->write(rowText.header()))
        return fail("writing the table to " + destination + " failed: " + output->failure());
    std::optional<TableProgress> progress;
    if (environment.errIsTerminal)
        progress.emplace(environment.err, pairs, environment.progressDelay);
    std::uint64_t rows = 0;
    TableOutcome outcome;
    if (!guardMemory(ui, [&] {
            outcome = countTable(patterns, targetSide, options,
                                 {.format = [&](const TableRow& row, std::string& line) { rowText.append(line, row); },
                                  .write =
                                      [&](std::string_view lines, std::uint64_t count) {
                                          rows += count;
                                          if (progress)
                                              progress->update(rows);
                                          return output->write(lines);
                                      }},
                                 environment.stop);
        }))
        return exitFailure;
    if (progress)
        progress->erase();
    if (outcome.end == TableEnd::SinkRefused) {
        output->abandon();
        return fail("writing the table to " + destination + " failed: " + output->failure());
    }
    if (outcome.end == TableEnd::Stopped)
        return stopped(outcome.rowsWritten);
    if (!output->close())
        return fail("writing the table to " + destination + " failed: " + output->failure());
    return exitSuccess;
}

Subcommand declareTable(CLI::App& program)
{
    struct Options {
        ReadArguments read;
        std::string jobs;
        std::string part;
        std::string format = "tsv";
        std::string output;
        TableCommand command;
    };
    const auto options = std::make_shared<Options>();
    TableCommand& command = options->command;
    CLI::App* const app = program.add_subcommand(
        "table", "count every graph of one library into every graph of another, one row per pair");
    app->add_option("PATTERNS", command.patterns,
                    "the library of the patterns (a .drg file, or graph6, sparse6 or an edge list); - reads it "
                    "from standard input")
        ->required()
        ->type_name("FILE");
    app->add_option("TARGETS", command.targets, "the library of the targets")->required()->type_name("FILE");
    addReadArguments(*app, options->read, "both libraries");
    app->add_flag("--reverse", command.reverse, "count each target into the pattern instead, as compare --reverse")
        ->disable_flag_override();
    app->add_option("--jobs", options->jobs, "count on N threads (default: every core the program may use)")
        ->type_name("N");
    app->add_option("--part", options->part,
                    "only the pairs whose place in the table's order is RES modulo MOD, as nauty's generators "
                    "take it")
        ->type_name("RES/MOD");
    app->add_option("--format", options->format, "tsv (tab-separated, under a header line) or json (JSON Lines)")
        ->type_name("FORMAT");
    CLI::Option* const output =
        app->add_option("--output", options->output,
                        "write the table to FILE instead of standard output (- is standard output)")
            ->type_name("FILE");
    app->footer(
        "One row per pair, pattern entry then target entry, in that order whatever the number of threads: "
        "pattern_entry, pattern_name, pattern_vertices, target_entry, target_name, target_vertices, count, "
        "status. The count is the number count prints for the pair. The status is ok, or why there is no "
        "count: larger (the graph to embed has more vertices than the other; count 0), pattern-asymmetric, "
        "pattern-not-a-tree, target-asymmetric, target-not-a-tree (the check that refused the graph), "
        "too-wide, too-much-memory, too-many-steps (the refusals of count). Rows are written as they are "
        "finished, so a stopped table or one read by head leaves a correct prefix; a FILE of --output is "
        "replaced only once the table is whole (a device or a pipe is written straight), so a stopped "
        "table leaves it as it was. PATTERNS and TARGETS may be one pipe, or - both: it is read once "
        "for both sides.\n\n"
        "The parts 0/MOD to (MOD-1)/MOD, header lines dropped and sorted on the two entry columns "
        "(sort -t$'\\t' -k1,1n -k4,4n), are the rows of the whole table byte for byte: spread them over GNU "
        "parallel or a Slurm array job (scripts/slurm/table.sbatch).\n\n"
        "On a terminal, standard error shows the pairs done, the rate and the time left. Ctrl-C (SIGINT) or "
        "SIGTERM stops the table: the rows written stay whole and standard error says how many.\n\n"
        "Exit status: 0 done, 1 a library or the output could not be opened or written (said with the "
        "reason), 2 bad arguments, 130 stopped (129 by SIGHUP).");
    app->callback([options, output] {
        TableCommand& command = options->command;
        command.read = options->read.read();
        command.jobs = jobsArgument(options->jobs);
        if (options->format != "tsv" && options->format != "json")
            throw CLI::ValidationError("--format needs tsv or json");
        if (!options->part.empty()) {
            const auto part = parsePart(options->part);
            if (!part)
                throw CLI::ValidationError("--part needs RES/MOD with 0 <= RES < MOD, such as 0/4");
            command.partResidue = part->first;
            command.partModulus = part->second;
        }
        command.format = options->format == "json" ? TableFormat::JsonLines : TableFormat::Tsv;
        if (output->count() > 0)
            command.output = options->output;
    });
    return {app, [options](Environment& environment) { return tableCommand(options->command, environment); }};
}

} // namespace qm::cli
