#include "table_command.h"

#include "batch_interface.h"
#include "commands/count_table.h"
#include "core/library.h"
#include "core/memory.h"
#include "table_output.h"
#include "table_progress.h"

#include <charconv>
#include <thread>
#include <vector>

#include <sched.h>

namespace qm::cli {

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

unsigned availableCores()
{
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return static_cast<unsigned>(CPU_COUNT(&set));
    return std::max(std::thread::hardware_concurrency(), 1u);
}

namespace {

std::string plural(std::uint64_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// Says on err what list says of a library whose count claims more than its file holds.
void tellMissing(const TableLibrary& library, Environment& environment)
{
    if (library.missing <= 0)
        return;
    const auto held = library.entries.size();
    environment.err << program << ": " << library.path << ": its count claims "
                    << plural(static_cast<std::uint64_t>(library.missing), "more graph", "more graphs")
                    << " than the file holds (entries " << held + 1 << " to " << held + static_cast<std::size_t>(library.missing)
                    << " are left out)\n";
}

} // namespace

int tableCommand(const TableCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    for (const std::string* library : {&command.patterns, &command.targets})
        if (const std::string why = libraryOpenError(*library); !why.empty())
            return fail("cannot open the library " + *library + ": " + why);

    std::optional<TableOutput> output;
    if (command.output) {
        std::vector<FileIdentity> inputs;
        for (const std::string* library : {&command.patterns, &command.targets})
            if (const auto identity = regularFileIdentity(*library))
                inputs.push_back(*identity);
        auto opened = TableOutput::openFile(*command.output, inputs);
        if (const auto* why = std::get_if<std::string>(&opened))
            return fail("cannot write the table " + *command.output + ": " + *why);
        output.emplace(std::move(std::get<TableOutput>(opened)));
    } else {
        output.emplace(environment.out);
    }
    const std::string destination = command.output ? *command.output : "standard output";

    BatchInterface ui(environment.err, false);
    TableLibrary patterns, targets;
    if (!guardMemory(ui, [&] {
            patterns = readTableLibrary(command.patterns, command.reverse ? TableRole::Targets : TableRole::Patterns, ui);
            targets = readTableLibrary(command.targets, command.reverse ? TableRole::Patterns : TableRole::Targets, ui);
        }))
        return exitFailure;
    tellMissing(patterns, environment);
    tellMissing(targets, environment);

    TableOptions options;
    options.reverse = command.reverse;
    options.threads = command.jobs > 0 ? command.jobs : availableCores();
    options.partResidue = command.partResidue;
    options.partModulus = command.partModulus;
    const std::uint64_t pairs = tableRowCount(patterns, targets, options);

    const TableRowText rowText(command.format, patterns, targets);
    if (!output->write(rowText.header()))
        return fail("writing the table to " + destination + " failed: " + output->failure());
    std::optional<TableProgress> progress;
    if (environment.errIsTerminal)
        progress.emplace(environment.err, pairs, environment.progressDelay);
    std::uint64_t rows = 0;
    TableOutcome outcome;
    if (!guardMemory(ui, [&] {
            outcome = countTable(patterns, targets, options,
                                 {.format = [&](const TableRow& row, std::string& line) { rowText.append(line, row); },
                                  .write =
                                      [&](std::string_view lines, std::uint64_t count) {
                                          rows += count;
                                          if (progress)
                                              progress->update(rows);
                                          return output->write(lines);
                                      }},
                                 [] { return stopSignalled(); });
        }))
        return exitFailure;
    if (progress)
        progress->erase();
    const bool closed = output->close();
    if (outcome.end == TableEnd::SinkRefused || !closed)
        return fail("writing the table to " + destination + " failed: " + output->failure());
    if (outcome.end == TableEnd::Stopped) {
        environment.err << program << ": the table was stopped; "
                        << plural(outcome.rowsWritten, "row was", "rows were") << " written to " << destination << '\n';
        return exitStopped;
    }
    return exitSuccess;
}

} // namespace qm::cli
