#include "commands/comparison_report.h"

#include "core/memory.h"
#include "search/literal_steps.h"

namespace qm {

std::size_t ReportSink::recordSize(i32 patternSize, i32 targetSize)
{
    return ReportWriter::recordSize(static_cast<std::size_t>(patternSize), targetSize);
}

void ReportSink::prepare(std::span<const i32> mapping, char* record) const
{
    ReportWriter::prepareRecord(mapping, targetSize_, record);
}

bool ReportSink::take(std::int64_t number, std::string_view record)
{
    report_.writeSubstitution(number, record, patternSize_, targetSize_);
    return !report_.writeFailed();
}

bool ReportSink::line(std::string_view text)
{
    report_.line(text);
    return !report_.writeFailed();
}

std::optional<ComparisonOutcome> runReportedComparison(const ReportedComparison& request, ReportWriter& report,
                                                       UserInterface& ui)
{
    Workspace& workspace = request.workspace;
    Graph& pattern = workspace.graph(request.patternSlot);
    Graph& target = workspace.graph(3 - request.patternSlot);
    ReportSink toReport(report, pattern.vertexCount, target.vertexCount);
    // The status texts and progress steps go to the interface, as the
    // literal method sets them.
    LiteralSteps steps(ui);
    ComparisonParams params{pattern, target, request.options};
    params.options.observers.insert(params.options.observers.begin(), &steps);
    std::optional<ComparisonOutcome> outcome;
    const bool enough = guardMemory(ui, [&] {
        writeSectionHead(report, workspace, request.patternSlot);
        outcome = compareTrees(params, request.sink ? *request.sink : toReport);
        closeReportSection(report, outcome->started, outcome->finished, request.locale);
        if (request.keepFinalState)
            settleGraphs(pattern, target, *outcome, request.jarsLookup);
    });
    if (!enough) {
        report.close();
        outcome.reset();
    }
    return outcome;
}

} // namespace qm
