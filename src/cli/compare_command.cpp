#include "analysis/rooting.h"
#include "batch_commands.h"
#include "batch_interface.h"
#include "commands/comparison.h"
#include "commands/slots.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/messages.h"
#include "core/workspace.h"

#include <cstring>
#include <optional>

namespace qm::cli {

namespace {

std::string graphName(int slot) { return "Graph " + std::to_string(slot); }

} // namespace

int compareCommand(const CompareCommand& command, Environment& environment)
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

    if (stopSignalled()) {
        environment.err << program << ": stopped before the comparison started; no report was written\n";
        return exitStopped;
    }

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
    if (run.stopped) {
        environment.err << program << ": the comparison was stopped; " << run.substitutionCount
                        << " substitutions were written to " << workspace.reportPath << '\n';
        return exitStopped;
    }
    environment.out << run.substitutionCount << " substitutions\n";
    return exitSuccess;
}

} // namespace qm::cli
