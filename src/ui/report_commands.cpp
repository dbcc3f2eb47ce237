// The compare commands, Stop and "&Report...".
#include "main_window.h"
#include "report_page.h"
#include "run_interface.h"
#include "run_watch.h"
#include "commands/comparison_report.h"
#include "core/cores.h"
#include "core/messages.h"
#include "window_texts.h"

#include <QFile>
#include <QProgressBar>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTabWidget>

namespace qm::ui {

void MainWindow::miG1_G2Click() { compare(1); }
void MainWindow::miG2_G1Click() { compare(2); }

void MainWindow::compare(int patternSlot)
{
    command([this, patternSlot] {
        workspace_.reportPath = workspace_.workFolder + workspace_.defaultReportName;
        const std::string& path = workspace_.reportPath;
        const std::vector<RunInput> inputs = runInputs(workspace_);
        const auto refuse = [&](const std::string& why) {
            showMessage(why, qm::text::warningCaption, MessageButtons::Ok, MessageIcon::Warning);
        };
        // Asked before the question, so nobody is asked whether to overwrite
        // a library.
        const ReportCheck check = checkReport(path, inputs);
        if (!check.refusal.empty())
            return refuse(check.refusal);
        const bool overwrite = check.exists
                               && showMessage(qm::text::reportExists, qm::text::attentionCaption, MessageButtons::YesNo,
                                              MessageIcon::Information)
                                      == MessageAnswer::Yes;
        // The Report tab may show the file the run is about to empty: it says
        // the run is writing it instead.
        const bool shownGone = overwrite && ShownFile(reportPage_->reReport->shownFile()).is(path);
        if (shownGone)
            reportPage_->showRunWriting();
        const OpenedReport opened = openReport(path, inputs, overwrite);
        if (!opened.refusal.empty()) {
            refuse(opened.refusal);
            if (shownGone)
                showReport();
            return;
        }
        // A report that cannot be opened loses every line: the run goes on
        // all the same, and the window says so after it.
        ReportWriter dropped;
        ReportWriter& report = opened.writer ? *opened.writer : dropped;
        const std::optional<ComparisonOutcome> outcome = runBesideWindow(patternSlot, report);
        if (!outcome || closeRequested_) {
            if (shownGone)
                showReport();
            return;
        }
        // A report that could not be opened or filled loses lines: say so
        // rather than show the old file as if the run had written it.
        if (!opened.writer || report.writeFailed())
            showFileError(text::reportNotWritten(QFile::decodeName(QByteArray::fromStdString(path)),
                                                 opened.writer ? report.errorNumber() : opened.errorNumber));
        pcPages->setCurrentIndex(1);
        showReport(report.startOffset());
    });
}

std::optional<ComparisonOutcome> MainWindow::runBesideWindow(int patternSlot, ReportWriter& report)
{
    RunInterface runUi(*this, dialogs_, {pbProgress->maximum(), pbProgress->value()});
    RunWatch watch;
    ReportedComparison request{workspace_, patternSlot};
    request.options.jobs = availableCores();
    request.options.stop = runUi.stopToken();
    request.options.observers = {&watch};
    const auto tick = [&] {
        showStatusOf(runUi);
        showProgress(barDuringRun(runUi.progress(), watch.rootsDone()));
        showRunProgress(watch.figures());
    };
    std::optional<ComparisonOutcome> outcome;
    {
        run_ = &runUi;
        const auto idleAgain = qScopeGuard([&] {
            run_ = nullptr;
            showRunProgress({});
            // The bar as the run's own steps left it.
            showProgress(runUi.progress());
            updateCommands();
        });
        updateCommands();
        runBeside([&] { outcome = runReportedComparison(request, report, runUi); }, tick, [&] { runUi.stop(); });
    }
    if (runUi.terminationRequested())
        terminationRequested_ = true;
    return outcome;
}

void MainWindow::miStopClick()
{
    if (run_)
        run_->stop();
}

void MainWindow::showRunState(RunInterface& run)
{
    showStatusOf(run);
    showProgress(run.progress());
}

void MainWindow::showStatusOf(RunInterface& run)
{
    if (const auto status = run.takeStatus())
        sbBar->showMessage(*status);
}

void MainWindow::showProgress(const RunInterface::Progress& progress)
{
    if (pbProgress->maximum() != progress.maximum)
        pbProgress->setMaximum(progress.maximum);
    if (pbProgress->value() != progress.position)
        pbProgress->setValue(progress.position);
}

void MainWindow::miOpRepClick()
{
    command([this] {
        workspace_.reportPath = workspace_.defaultReportName;
        const auto file = askFile(text::reportFilter, workspace_.workFolder, text::reportExtension);
        if (!file)
            return;
        workspace_.reportPath = QFile::encodeName(*file).toStdString();
        pcPages->setCurrentIndex(1);
        showReport();
    });
}

void MainWindow::showReport(qint64 offset)
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(workspace_.reportPath));
    reportPage_->showPath(path);
    if (const QString error = reportPage_->loadReport(path, offset); !error.isEmpty())
        showFileError(error);
}

void MainWindow::tellCopyRefused(qint64 bytes)
{
    dialogs_.message(this, text::copyTooBig(bytes, TextPane::copyLimit), text::appTitle, MessageButtons::Ok,
                     MessageIcon::Information);
}

} // namespace qm::ui
