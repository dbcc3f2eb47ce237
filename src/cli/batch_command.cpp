#include "batch_command.h"

#include "analysis/rooting.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/slots.h"
#include "core/workspace.h"
#include "search/comparison.h"

#include <cerrno>
#include <charconv>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <variant>

namespace qm::cli {

namespace {

constexpr std::string_view program = "quillmore-cli";

struct UsageError {
    std::string problem;
};

struct ListCommand {
    std::string library;
};

struct CompareCommand {
    std::string library[2];
    i32 entry[2] = {0, 0};
    std::vector<i32> roots[2];
    bool reverse = false;
    std::optional<std::string> report;
    bool overwrite = false;
};

struct HelpCommand {};

using Command = std::variant<UsageError, HelpCommand, ListCommand, CompareCommand>;

std::optional<i32> parseNumber(std::string_view text)
{
    i32 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::vector<i32>> parseNumberList(std::string_view text)
{
    std::vector<i32> numbers;
    for (;;) {
        const auto comma = text.find(',');
        const auto number = parseNumber(text.substr(0, comma));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos)
            return numbers;
        text.remove_prefix(comma + 1);
    }
}

Command parseCompare(const std::vector<std::string>& args)
{
    CompareCommand command;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t k = 1; k < args.size(); ++k) {
        std::string arg = args[k];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string> value;
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value)
                return value;
            if (k + 1 < args.size())
                return args[++k];
            return std::nullopt;
        };
        if (arg == "--reverse" || arg == "--overwrite") {
            if (value)
                return UsageError{arg + " takes no value"};
            (arg == "--reverse" ? command.reverse : command.overwrite) = true;
        } else if (arg == "--root1" || arg == "--root2") {
            const auto text = takeValue();
            const auto roots = text ? parseNumberList(*text) : std::nullopt;
            if (!roots)
                return UsageError{arg + " needs a list of vertex numbers such as 3 or 2,5"};
            auto& list = command.roots[arg == "--root1" ? 0 : 1];
            list.insert(list.end(), roots->begin(), roots->end());
        } else if (arg == "--report") {
            command.report = takeValue();
            if (!command.report || command.report->empty())
                return UsageError{"--report needs a file name"};
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    if (positional.size() != 4)
        return UsageError{"compare needs LIBRARY1 ENTRY1 LIBRARY2 ENTRY2"};
    for (int slot = 0; slot < 2; ++slot) {
        command.library[slot] = positional[static_cast<std::size_t>(2 * slot)];
        const auto entry = parseNumber(positional[static_cast<std::size_t>(2 * slot + 1)]);
        if (!entry)
            return UsageError{"the entry number " + positional[static_cast<std::size_t>(2 * slot + 1)]
                              + " is not a number"};
        command.entry[slot] = *entry;
    }
    return command;
}

Command parse(const std::vector<std::string>& args)
{
    for (const auto& arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h")
            return HelpCommand{};
    }
    if (args.empty())
        return UsageError{"no command given"};
    if (args[0] == "list") {
        if (args.size() != 2)
            return UsageError{"list needs exactly one LIBRARY"};
        return ListCommand{args[1]};
    }
    if (args[0] == "compare")
        return parseCompare(args);
    return UsageError{"unknown command " + args[0]};
}

// Messages to stderr, the overwrite question answered by --overwrite.
class BatchInterface : public UserInterface {
public:
    BatchInterface(std::ostream& err, bool overwrite) : err_(err), overwrite_(overwrite) {}

    MessageAnswer showMessage(std::string_view text, std::string_view caption, MessageButtons buttons,
                              MessageIcon) override
    {
        if (buttons == MessageButtons::YesNo)
            return overwrite_ ? MessageAnswer::Yes : MessageAnswer::No;
        err_ << program << ": " << text << " (" << caption << ")\n";
        return MessageAnswer::Ok;
    }
    void setStatus(std::string_view) override {}
    void setProgressMaximum(int) override {}
    void setProgressPosition(int) override {}
    void stepProgress(int) override {}
    void requestTermination() override { terminated_ = true; }

    bool terminated() const { return terminated_; }

private:
    std::ostream& err_;
    bool overwrite_;
    bool terminated_ = false;
};

// One line on the terminal, redrawn at most a few times a second and only
// once the run has gone on for a while.
class ProgressLine {
public:
    ProgressLine(std::ostream& err, std::chrono::milliseconds delay)
        : err_(err), nextDraw_(std::chrono::steady_clock::now() + delay)
    {
    }

    void attach(ComparisonRun& run)
    {
        run.onSubstitution = [this](const ComparisonRun& r) {
            substitutions_ = r.substitutionCount;
            draw();
        };
        run.onTargetRoot = [this](i32 root, i32 total) {
            rootsDone_ = root;
            rootsTotal_ = total;
            draw();
        };
    }

    void erase()
    {
        if (drawnWidth_ > 0)
            err_ << '\r' << std::string(drawnWidth_, ' ') << '\r' << std::flush;
        drawnWidth_ = 0;
    }

private:
    void draw()
    {
        const auto now = std::chrono::steady_clock::now();
        if (now < nextDraw_)
            return;
        nextDraw_ = now + std::chrono::milliseconds(200);
        std::string text = std::to_string(substitutions_) + " substitutions so far";
        if (rootsTotal_ > 0)
            text += ", target roots " + std::to_string(rootsDone_) + " of " + std::to_string(rootsTotal_) + " done";
        const std::size_t width = text.size();
        if (width < drawnWidth_)
            text.append(drawnWidth_ - width, ' ');
        err_ << '\r' << text << std::flush;
        drawnWidth_ = std::max(drawnWidth_, width);
    }

    std::ostream& err_;
    std::chrono::steady_clock::time_point nextDraw_;
    i32 substitutions_ = 0;
    i32 rootsDone_ = 0;
    i32 rootsTotal_ = 0;
    std::size_t drawnWidth_ = 0;
};

class Failure {
public:
    explicit Failure(std::ostream& err) : err_(err) {}
    int operator()(const std::string& problem) const
    {
        err_ << program << ": " << problem << '\n';
        return exitFailure;
    }

private:
    std::ostream& err_;
};

// Empty when the report can be written without touching what it holds now.
std::string reportOpenError(const std::string& path)
{
    std::error_code error;
    // Opening a pipe would wait for a reader; the run refuses one too.
    if (std::filesystem::is_fifo(path, error))
        return std::strerror(ENXIO);
    const bool present = std::filesystem::exists(path, error);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), present ? "ab" : "wbx");
    if (file == nullptr)
        return std::strerror(errno != 0 ? errno : EACCES);
    std::fclose(file);
    if (!present)
        std::filesystem::remove(path, error);
    return {};
}

int list(const ListCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    if (const std::string why = libraryOpenError(command.library); !why.empty())
        return fail("cannot open the library " + command.library + ": " + why);
    BatchInterface ui(environment.err, false);
    Workspace workspace;
    if (!guardMemory(ui, [&] { openLibrary(workspace, command.library, ui); }))
        return exitFailure;
    const GraphLibrary& library = workspace.library(1);
    for (std::size_t k = 0; k < library.entries.size(); ++k)
        environment.out << k + 1 << '\t' << library.entries[k].name << '\t' << library.entries[k].size << '\n';
    return exitSuccess;
}

std::string graphName(int slot) { return "Graph " + std::to_string(slot); }

int compare(const CompareCommand& command, Environment& environment)
{
    const Failure fail(environment.err);
    BatchInterface ui(environment.err, command.overwrite);
    Workspace workspace;
    workspace.workFolder = environment.workFolder.empty() ? currentWorkFolder() : environment.workFolder;

    for (int slot = 1; slot <= 2; ++slot) {
        const std::string& path = command.library[slot - 1];
        if (const std::string why = libraryOpenError(path); !why.empty())
            return fail("cannot open the library " + path + ": " + why);
        if (!guardMemory(ui, [&] { openLibrary(workspace, path, ui); }))
            return exitFailure;
    }

    for (int slot = 1; slot <= 2; ++slot) {
        const std::string& path = command.library[slot - 1];
        const i32 entry = command.entry[slot - 1];
        const i32 count = workspace.library(slot).count;
        if (count == 0)
            return fail(path + " holds no graphs");
        if (entry < 1 || entry > count)
            return fail(path + " has no entry " + std::to_string(entry) + " (its entries are numbered 1 to "
                        + std::to_string(count) + ")");
        ChooseOutcome outcome = ChooseOutcome::Accepted;
        if (!guardMemory(ui, [&] {
                outcome = chooseGraph(workspace, slot, entry, ui);
                if (outcome == ChooseOutcome::Accepted)
                    buildLevels(workspace.graph(slot));
            }))
            return exitFailure;
        if (outcome != ChooseOutcome::Accepted)
            return fail(path + " entry " + std::to_string(entry) + ": "
                        + std::string(outcome == ChooseOutcome::Asymmetric ? text::asymmetric : text::notATree));
    }

    for (int slot = 1; slot <= 2; ++slot) {
        Graph& graph = workspace.graph(slot);
        for (i32 root : command.roots[slot - 1]) {
            if (root < 1 || root > graph.vertexCount)
                return fail("root " + std::to_string(root) + " is out of range for " + graphName(slot)
                            + " (vertices 1 to " + std::to_string(graph.vertexCount) + ")");
            if (!guardMemory(ui, [&] {
                    rerootGraph(workspace, slot, root, ui);
                    buildLevels(graph);
                }))
                return exitFailure;
        }
    }

    const int patternSlot = command.reverse ? 2 : 1;
    const int targetSlot = 3 - patternSlot;
    Graph& pattern = workspace.graph(patternSlot);
    Graph& target = workspace.graph(targetSlot);
    if (pattern.vertexCount > target.vertexCount)
        return fail("the pattern " + graphName(patternSlot) + " has more vertices (" + std::to_string(pattern.vertexCount)
                    + ") than its target " + graphName(targetSlot) + " (" + std::to_string(target.vertexCount)
                    + ")");

    workspace.reportPath = command.report ? *command.report : workspace.workFolder + workspace.defaultReportName;
    if (const std::string why = reportOpenError(workspace.reportPath); !why.empty())
        return fail("cannot write the report " + workspace.reportPath + ": " + why);

    ComparisonRun run(workspace, ui, pattern, target);
    if (environment.now)
        run.now = environment.now;
    if (environment.locale)
        run.locale = *environment.locale;
    std::optional<ProgressLine> progress;
    if (environment.errIsTerminal) {
        progress.emplace(environment.err, environment.progressDelay);
        progress->attach(run);
    }
    const bool completed = runComparison(run);
    if (progress)
        progress->erase();
    if (!completed || ui.terminated())
        return exitFailure;
    if (run.report.openFailed() || run.report.writeFailed())
        return fail((run.report.openFailed() ? "cannot write the report " : "writing the report ")
                    + workspace.reportPath + (run.report.openFailed() ? "" : " failed")
                    + (run.report.errorNumber() != 0 ? std::string(": ") + std::strerror(run.report.errorNumber()) : ""));
    environment.out << run.substitutionCount << " substitutions\n";
    return exitSuccess;
}

} // namespace

std::string usageText()
{
    return "Usage:\n"
           "  quillmore-cli list LIBRARY\n"
           "  quillmore-cli compare LIBRARY1 ENTRY1 LIBRARY2 ENTRY2 [options]\n"
           "  quillmore-cli --help\n"
           "\n"
           "list     prints one line per graph of the library: number, name and size,\n"
           "         separated by tabs.\n"
           "compare  chooses graph ENTRY1 of LIBRARY1 as Graph 1 and graph ENTRY2 of\n"
           "         LIBRARY2 as Graph 2 (entries count from 1), finds every embedding of\n"
           "         Graph 1 into Graph 2 and writes them as one section of the report.\n"
           "\n"
           "Options of compare:\n"
           "  --reverse          embed Graph 2 into Graph 1 instead (G1>G2)\n"
           "  --root1 R[,R...]   pick these roots of Graph 1, in this order, first\n"
           "  --root2 R[,R...]   the same for Graph 2\n"
           "  --report FILE      the report file (default: report.rep in the current folder)\n"
           "  --overwrite        start an existing report anew; without it the new section\n"
           "                     is appended\n"
           "\n"
           "Exit status: 0 done, 1 the command could not be carried out, 2 bad arguments.\n";
}

int runBatchCommand(const std::vector<std::string>& args, Environment& environment)
{
    const Command command = parse(args);
    if (const auto* usage = std::get_if<UsageError>(&command)) {
        environment.err << program << ": " << usage->problem << "\n\n" << usageText();
        return exitUsage;
    }
    if (std::holds_alternative<HelpCommand>(command)) {
        environment.out << usageText();
        return exitSuccess;
    }
    if (const auto* listCommand = std::get_if<ListCommand>(&command))
        return list(*listCommand, environment);
    return compare(std::get<CompareCommand>(command), environment);
}

} // namespace qm::cli
