#pragma once
// One comparison written as a section of the report, as both front ends run
// it: each asks its own overwrite question and opens the report
// (openReport), then calls this once.
#include "commands/comparison.h"
#include "core/user_interface.h"
#include "core/workspace.h"
#include "report/report.h"

#include <locale>
#include <optional>

namespace qm {

struct ReportedComparison {
    ReportedComparison(Workspace& ws, int pattern) : workspace(ws), patternSlot(pattern) {}

    Workspace& workspace;
    int patternSlot = 1; // the other slot's graph is the target
    RunOptions options;
    std::locale locale = userLocale(); // how the times are written
    // Whether the graphs are left as the literal method leaves them (a
    // one-shot batch run drops its workspace with the run and skips it).
    bool keepFinalState = true;
    JarsLookup jarsLookup = JarsLookup::Automatic;
    // Where the substitutions and the body's lines go instead of the report
    // itself (a test that also keeps the images writes them on to it).
    SubstitutionSink* sink = nullptr;
};

// The report's sink: records prepared on the search's threads, lines
// numbered and written on the calling thread.
class ReportSink final : public SubstitutionSink {
public:
    ReportSink(ReportWriter& report, i32 patternSize, i32 targetSize)
        : report_(report), patternSize_(static_cast<std::size_t>(patternSize)), targetSize_(targetSize)
    {
    }
    std::size_t recordSize(i32 patternSize, i32 targetSize) override;
    void prepare(std::span<const i32> mapping, char* record) const override;
    bool take(std::int64_t number, std::string_view record) override;
    bool line(std::string_view text) override;
    void idle() override { report_.flushIfDue(); }

private:
    ReportWriter& report_;
    std::size_t patternSize_;
    i32 targetSize_;
};

// The section: its head, the run (compareTrees) into the report, its tail;
// then the graphs left as the literal method leaves them. The run's status
// texts and progress go to `ui` (LiteralSteps), before the request's own
// observers. Memory running out is told through `ui` ("No Memory!!", and
// the application is asked to end): the section stays unfinished and the
// outcome is empty.
std::optional<ComparisonOutcome> runReportedComparison(const ReportedComparison& request, ReportWriter& report,
                                                       UserInterface& ui);

} // namespace qm
