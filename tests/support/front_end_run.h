#pragma once
// A comparison run as a front end runs it, for the tests: the report at
// workspace.reportPath checked against the inputs, the overwrite question
// asked through the test's interface, the report opened, the section run
// and written; with the substitutions also handed to the test, and a stop
// after a given number of them.
#include "commands/comparison_report.h"
#include "core/messages.h"
#include "report/report.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <string>

namespace qmtest {

struct RunSetup {
    qm::RunOptions options;
    std::locale locale = qm::userLocale();
    bool keepFinalState = true;
    qm::JarsLookup jarsLookup = qm::JarsLookup::Automatic;
    // Every substitution, in order, once it is written to the report.
    std::function<void(std::int64_t number, std::span<const qm::i32> mapping)> onSubstitution;
    // Every substitution as the search finds it, on the search's threads.
    std::function<void(std::span<const qm::i32> mapping)> whileSearching;
    // Every target vertex tried as a root, in order.
    std::function<void(qm::i32 root, qm::i32 roots)> onTargetRoot;
    // When above 0, the run's stop is requested once that many substitutions
    // have been written.
    std::int64_t stopAfter = 0;
};

struct RunResult {
    // Nothing when the report was refused or memory ran out.
    std::optional<qm::ComparisonOutcome> outcome;
    bool refused = false;
    bool openFailed = false;
    bool writeFailed = false;
    int errorNumber = 0;
    std::int64_t startOffset = 0;

    // Memory did not run out.
    bool completed() const { return refused || outcome.has_value(); }
    std::int64_t substitutions() const { return outcome ? outcome->substitutions : 0; }
    bool stopped() const { return outcome && outcome->end == qm::RunEnd::Stopped; }
};

namespace detail {

// Writes the substitutions on to the report, telling the test of each.
class TellingSink final : public qm::MappingSink {
public:
    TellingSink(qm::ReportWriter& report, qm::i32 targetSize, const RunSetup& setup, std::stop_source& stop)
        : report_(report), targetSize_(targetSize), setup_(setup), stop_(stop)
    {
    }
    void prepare(std::span<const qm::i32> mapping, char* record) const override
    {
        if (setup_.whileSearching)
            setup_.whileSearching(mapping);
        qm::MappingSink::prepare(mapping, record);
    }
    bool substitution(std::int64_t number, std::span<const qm::i32> mapping) override
    {
        report_.writeSubstitution(number, mapping, targetSize_);
        if (setup_.onSubstitution)
            setup_.onSubstitution(number, mapping);
        if (setup_.stopAfter > 0 && number >= setup_.stopAfter)
            stop_.request_stop();
        return !report_.writeFailed();
    }
    bool line(std::string_view text) override
    {
        report_.line(text);
        return !report_.writeFailed();
    }
    void idle() override { report_.flushIfDue(); }

private:
    qm::ReportWriter& report_;
    qm::i32 targetSize_;
    const RunSetup& setup_;
    std::stop_source& stop_;
};

class RootsTried final : public qm::RunObserver {
public:
    explicit RootsTried(const RunSetup& setup) : setup_(setup) {}
    void targetRootTried(qm::i32 root, qm::i32 roots) override { setup_.onTargetRoot(root, roots); }

private:
    const RunSetup& setup_;
};

} // namespace detail

// The report at workspace.reportPath opened as the window opens it: a
// refusal shown (then the opening's refusal is set), the overwrite question
// asked about an existing file.
inline qm::OpenedReport openAsAsked(qm::Workspace& workspace, qm::UserInterface& ui)
{
    const std::string& path = workspace.reportPath;
    const std::vector<qm::RunInput> inputs = qm::runInputs(workspace);
    const auto refuse = [&](const std::string& why) {
        ui.showMessage(why, qm::text::warningCaption, qm::MessageButtons::Ok, qm::MessageIcon::Warning);
        qm::OpenedReport refused;
        refused.refusal = why;
        return refused;
    };
    const qm::ReportCheck check = qm::checkReport(path, inputs);
    if (!check.refusal.empty())
        return refuse(check.refusal);
    const bool empty = check.exists
                       && ui.showMessage(qm::text::reportExists, qm::text::attentionCaption,
                                         qm::MessageButtons::YesNo, qm::MessageIcon::Information)
                              == qm::MessageAnswer::Yes;
    qm::OpenedReport opened = qm::openReport(path, inputs, empty);
    if (!opened.refusal.empty())
        return refuse(opened.refusal);
    return opened;
}

inline RunResult runComparison(qm::Workspace& workspace, qm::UserInterface& ui, int patternSlot,
                               const RunSetup& setup = {})
{
    RunResult result;
    const qm::OpenedReport opened = openAsAsked(workspace, ui);
    if (!opened.refusal.empty()) {
        result.refused = true;
        return result;
    }
    qm::ReportWriter dropped;
    qm::ReportWriter& report = opened.writer ? *opened.writer : dropped;
    result.openFailed = !opened.writer;
    result.errorNumber = opened.errorNumber;

    qm::ReportedComparison request(workspace, patternSlot);
    request.options = setup.options;
    request.locale = setup.locale;
    request.keepFinalState = setup.keepFinalState;
    request.jarsLookup = setup.jarsLookup;
    std::stop_source stop;
    if (setup.stopAfter > 0)
        request.options.stop = stop.get_token();
    detail::TellingSink telling(report, workspace.graph(3 - patternSlot).vertexCount, setup, stop);
    if (setup.onSubstitution || setup.whileSearching || setup.stopAfter > 0)
        request.sink = &telling;
    detail::RootsTried roots(setup);
    if (setup.onTargetRoot)
        request.options.observers.push_back(&roots);
    result.outcome = qm::runReportedComparison(request, report, ui);
    if (report.writeFailed()) {
        result.writeFailed = true;
        result.errorNumber = report.errorNumber();
    }
    result.startOffset = report.startOffset();
    return result;
}

} // namespace qmtest
