#include "batch_session.h"

#include "analysis/rooting.h"
#include "commands/comparison_report.h"
#include "commands/pair_count.h"
#include "commands/slots.h"
#include "commands/substitution_at.h"
#include "core/cores.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/messages.h"
#include "report/report.h"
#include "standard_input.h"

#include <cstring>
#include <iostream>
#include <optional>

#include <unistd.h>

namespace qm::cli {

namespace {

std::string slotName(int slot) { return "slot " + std::to_string(slot); }

// Memory ran out: the interface has said so.
ActionFailure outOfMemory() { return {}; }

ActionFailure cannotWrite(const std::string& report, int errorNumber)
{
    return {"cannot write the report " + report
            + (errorNumber != 0 ? ": " + reportOpenReason(report, errorNumber) : std::string())};
}

} // namespace

BatchSession::BatchSession(Environment& environment, Afterwards afterwards)
    : environment_(environment), ui_(environment.err, false), afterwards_(afterwards), jobs_(availableCores())
{
    workspace_.workFolder = environment.workFolder.empty() ? currentWorkFolder() : environment.workFolder;
    reportPath_ = workspace_.workFolder + workspace_.defaultReportName;
}

ActionResult BatchSession::open(int slot, const std::string& library)
{
    if (workspace_.loaded(slot))
        return ActionFailure{slotName(slot) + " already holds a library; clear it first"};
    if (library == "-" && standardInputReserved_)
        return ActionFailure{"cannot open the library -: standard input holds the script"};
    if (library == "-")
        if (const std::string why = standardInputProblem(environment_); !why.empty())
            return ActionFailure{"cannot open the library -: " + why};
    const OpenOptions options{read_, true, environment_.in, &streams_};
    std::string problem;
    if (!guardMemory(ui_, [&] { problem = openLibraryInto(workspace_, slot, library, options, ui_); }))
        return outOfMemory();
    // A stop ends the wait for a pipe's writer: what was read is no library.
    if (!problem.empty() && ui_.stopRequested())
        return ActionFailure{"stopped while opening the library " + library, exitStopped};
    if (!problem.empty())
        return ActionFailure{problem};
    // Standard input is an input like any other: the file the shell gave
    // it is never a report of this workspace, under any name.
    if (library == "-" && environment_.in == &std::cin && !standardInputRecorded_)
        if (const auto identity = regularFileIdentity(STDIN_FILENO)) {
            addInput({std::string(text::standardInputLibrary), *identity});
            standardInputRecorded_ = true;
        }
    return std::nullopt;
}

ActionResult BatchSession::choose(int slot, i32 entry)
{
    if (!workspace_.loaded(slot))
        return ActionFailure{slotName(slot) + " holds no library"};
    const GraphLibrary& library = workspace_.library(slot);
    if (library.count == 0)
        return ActionFailure{library.path + " holds no graphs"};
    if (entry < 1 || entry > library.count)
        return ActionFailure{library.path + " has no entry " + std::to_string(entry)
                             + " (its entries are numbered 1 to " + std::to_string(library.count) + ")"};
    ChooseOutcome outcome = ChooseOutcome::Accepted;
    if (!guardMemory(ui_, [&] {
            CountTarget* const forCounting =
                afterwards_ == Afterwards::EndsWithACount ? &countTargets_[static_cast<std::size_t>(slot - 1)] : nullptr;
            outcome = chooseGraph(workspace_, slot, entry, ui_, forCounting);
            if (outcome == ChooseOutcome::Accepted && afterwards_ == Afterwards::KeepsState)
                buildLevels(workspace_.graph(slot));
        }))
        return outOfMemory();
    if (outcome != ChooseOutcome::Accepted)
        return ActionFailure{text::entryRefused(library.path, entry,
                                                outcome == ChooseOutcome::Asymmetric ? text::asymmetric
                                                                                     : text::notATree)};
    return std::nullopt;
}

ActionResult BatchSession::root(int slot, i32 root)
{
    if (workspace_.state(slot) != GraphState::Accepted)
        return ActionFailure{slotName(slot) + " holds no accepted tree"};
    Graph& graph = workspace_.graph(slot);
    if (root < 1 || root > graph.vertexCount)
        return ActionFailure{text::rootOutOfRange(std::to_string(root), text::graphName(slot), graph.vertexCount)};
    if (!guardMemory(ui_, [&] {
            rerootGraph(workspace_, slot, root, ui_);
            buildLevels(graph);
        }))
        return outOfMemory();
    return std::nullopt;
}

ActionResult BatchSession::clear(int slot)
{
    if (!workspace_.loaded(slot))
        return ActionFailure{slotName(slot) + " holds no library"};
    clearSlot(workspace_, slot);
    return std::nullopt;
}

ActionResult BatchSession::checkPair(int patternSlot)
{
    for (int slot = 1; slot <= 2; ++slot)
        if (workspace_.state(slot) != GraphState::Accepted)
            return ActionFailure{slotName(slot) + " holds no accepted tree"};
    const int targetSlot = 3 - patternSlot;
    const i32 patternSize = workspace_.graph(patternSlot).vertexCount;
    const i32 targetSize = workspace_.graph(targetSlot).vertexCount;
    if (patternSize > targetSize)
        return ActionFailure{
            text::patternLarger(text::graphName(patternSlot), patternSize, text::graphName(targetSlot), targetSize)};
    return std::nullopt;
}

std::variant<std::unique_ptr<ReportWriter>, ActionFailure> BatchSession::openReportFor(bool overwrite)
{
    const std::string& path = workspace_.reportPath;
    OpenedReport opened = openReport(path, runInputs(workspace_), overwrite);
    if (!opened.refusal.empty())
        return ActionFailure{opened.refusal};
    if (!opened.writer)
        return cannotWrite(path, opened.errorNumber);
    return std::move(opened.writer);
}

ActionResult BatchSession::count(bool reverse)
{
    const int patternSlot = reverse ? 2 : 1;
    const ActionFailure stopped{"the count was stopped before it finished; no number was printed", exitStopped};
    const std::stop_token stop = environment_.stop;
    if (stop.stop_requested())
        return stopped;
    if (auto failure = checkPair(patternSlot))
        return failure;
    const std::function<bool()> stopRequested = [&] { return stop.stop_requested(); };
    PairCount counted;
    if (!guardMemory(ui_, [&] {
            Graph& pattern = workspace_.graph(patternSlot);
            Graph& target = workspace_.graph(3 - patternSlot);
            if (afterwards_ != Afterwards::EndsWithACount) {
                counted = countPair(pattern, target, stopRequested);
                return;
            }
            // A single count ends here, its target laid out when it was
            // chosen: the graphs' memory is the tables'.
            const CountPattern preparedPattern = prepareCountPattern(pattern);
            releaseGraph(pattern);
            releaseGraph(target);
            CountTarget& preparedTarget = countTargets_[static_cast<std::size_t>(2 - patternSlot)];
            countTargets_[static_cast<std::size_t>(patternSlot - 1)] = {};
            counted = countPair(preparedPattern, preparedTarget, stopRequested);
        }))
        return outOfMemory();
    if (counted.stopped)
        return stopped;
    if (!counted.refusal.empty())
        return ActionFailure{counted.refusal};
    environment_.out << decimalText(counted.substitutions) << " substitutions" << std::endl;
    return std::nullopt;
}

ActionResult BatchSession::substitution(bool reverse, std::int64_t number, std::vector<i32>& mapping)
{
    const int patternSlot = reverse ? 2 : 1;
    if (environment_.stop.stop_requested())
        return ActionFailure{"stopped before the search started", exitStopped};
    if (auto failure = checkPair(patternSlot))
        return failure;
    FoundSubstitution found;
    if (!guardMemory(ui_, [&] {
            found = findSubstitution(workspace_.graph(patternSlot), workspace_.graph(3 - patternSlot), number,
                                     environment_.stop);
        }))
        return outOfMemory();
    if (found.stopped)
        return ActionFailure{"stopped while searching for substitution " + std::to_string(number), exitStopped};
    if (found.mapping.empty())
        return ActionFailure{text::noSuchSubstitution(number, found.found)};
    mapping = std::move(found.mapping);
    return std::nullopt;
}

ActionResult BatchSession::compare(bool reverse, bool overwrite)
{
    const int patternSlot = reverse ? 2 : 1;
    if (environment_.stop.stop_requested())
        return ActionFailure{"stopped before the comparison started; no report was written", exitStopped};
    if (auto failure = checkPair(patternSlot))
        return failure;

    workspace_.reportPath = reportPath_;
    // The section on standard output takes the place of the count line.
    // The shell opened it as the user asked: it is neither checked against
    // the inputs nor asked about.
    const bool toOutput = reportPath_ == standardOutputPath;
    const std::string reportName = toOutput ? "standard output" : reportPath_;
    if (toOutput)
        environment_.out.flush(); // the counts printed before come first
    auto opened = openReportFor(overwrite);
    if (auto* failure = std::get_if<ActionFailure>(&opened))
        return *failure;
    ReportWriter& report = *std::get<std::unique_ptr<ReportWriter>>(opened);

    ReportedComparison request{workspace_, patternSlot};
    request.options.jobs = jobs_;
    request.options.stop = environment_.stop;
    // A single compare ends with its workspace: nobody reads what state the
    // graphs are left in.
    request.keepFinalState = afterwards_ == Afterwards::KeepsState;
    if (environment_.now)
        request.options.now = environment_.now;
    if (environment_.locale)
        request.locale = *environment_.locale;
    std::optional<ProgressLine> progress;
    if (environment_.errIsTerminal) {
        progress.emplace(environment_.err, environment_.progressDelay);
        request.options.observers.push_back(&*progress);
    }
    const std::optional<ComparisonOutcome> outcome = runReportedComparison(request, report, ui_);
    if (progress)
        progress->erase();
    if (!outcome || ui_.terminated())
        return outOfMemory();
    if (report.writeFailed())
        return ActionFailure{"writing the report " + reportName + " failed"
                             + (report.errorNumber() != 0 ? std::string(": ") + std::strerror(report.errorNumber())
                                                          : "")};
    if (outcome->end == RunEnd::Stopped)
        return ActionFailure{"the comparison was stopped; " + std::to_string(outcome->substitutions)
                                 + " substitutions were written to " + reportName,
                             exitStopped};
    if (!toOutput)
        environment_.out << outcome->substitutions << " substitutions" << std::endl;
    return std::nullopt;
}

} // namespace qm::cli
