#include "comparing.h"

#include "commands/comparison_report.h"
#include "core/library.h"
#include "errors.h"
#include "pair.h"
#include "python_interface.h"
#include "report/report.h"
#include "stop.h"
#include "tree.h"

#include <chrono>
#include <cstring>
#include <optional>

namespace py = pybind11;

namespace qm::python {

namespace {

// The slot as the batch command fills it: its library's path (the report's
// head names it, and the report may not be it), the entry chosen, and the
// graph re-rooted at its root pick.
void fillSlot(Workspace& workspace, int slot, const Tree& tree, i32 root)
{
    GraphLibrary& library = workspace.library(slot);
    library.path = tree.record.library;
    library.entries = {LibraryEntry{tree.record.name, std::nullopt, tree.order()}};
    library.count = 1;
    library.chosen = 1;
    workspace.loaded(slot) = true;
    workspace.graph(slot) = pickedGraph(tree, root);
    workspace.state(slot) = GraphState::Accepted;
}

double secondsOf(Clock::time_point when)
{
    return std::chrono::duration<double>(when.time_since_epoch()).count();
}

// compare(pattern, target, report) is `quillmore-cli compare` of the same
// pair into the same report: the same checks in the same order, the same
// refusals, the same section, byte for byte (the times aside). The pattern
// is Graph 1, or Graph 2 when `reverse` (compare --reverse).
py::tuple compare(const Tree& pattern, const Tree& target, const std::string& reportPath, bool overwrite,
                  unsigned jobs, py::handle patternRoot, py::handle targetRoot, bool reverse)
{
    const int patternSlot = reverse ? 2 : 1;
    const PairPick pick = pickPair(pattern, target, patternRoot, targetRoot, patternSlot);
    std::optional<ComparisonOutcome> outcome;
    std::string writeFailure;
    int writeError = 0;
    runBeside([&](std::stop_token stop) {
        guardedWork([&](UserInterface& ui) {
            Workspace workspace;
            fillSlot(workspace, patternSlot, pattern, pick.patternRoot);
            fillSlot(workspace, 3 - patternSlot, target, pick.targetRoot);
            workspace.reportPath = reportPath;
            OpenedReport opened = openReport(reportPath, runInputs(workspace), overwrite);
            if (!opened.refusal.empty())
                throw ReportRefusedFailure(opened.refusal);
            if (!opened.writer)
                throw OpenFailure("cannot write the report " + reportPath
                                      + (opened.errorNumber != 0
                                             ? ": " + reportOpenReason(reportPath, opened.errorNumber)
                                             : std::string()),
                                  opened.errorNumber);
            ReportWriter& report = *opened.writer;
            ReportedComparison request{workspace, patternSlot};
            request.options.jobs = jobs;
            request.options.stop = stop;
            // Nobody reads the graphs afterwards, as after a single compare.
            request.keepFinalState = false;
            outcome = runReportedComparison(request, report, ui);
            if (report.writeFailed()) {
                writeError = report.errorNumber();
                writeFailure = "writing the report " + reportPath + " failed"
                               + (writeError != 0 ? std::string(": ") + std::strerror(writeError) : "");
            }
        });
    });
    // Memory ran out: the interface was told, and guardedWork has thrown.
    if (!writeFailure.empty())
        throw OpenFailure(writeFailure, writeError);
    if (!outcome)
        throw MemoryFailure("No Memory!!");
    return py::make_tuple(outcome->substitutions, secondsOf(outcome->started), secondsOf(outcome->finished));
}

} // namespace

void declareComparing(py::module_& module)
{
    module.def("_compare", &compare, py::arg("pattern"), py::arg("target"), py::arg("report"), py::arg("overwrite"),
               py::arg("jobs"), py::arg("pattern_root"), py::arg("target_root"), py::arg("reverse"));
}

} // namespace qm::python
