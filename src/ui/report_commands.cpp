// The compare commands, Stop and "&Report...".
#include "main_window.h"
#include "report_page.h"
#include "run_interface.h"
#include "run_watch.h"
#include "commands/comparison.h"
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
        RunInterface runUi(*this, dialogs_, {pbProgress->maximum(), pbProgress->value()});
        ComparisonRun run(workspace_, runUi, workspace_.graph(patternSlot), workspace_.graph(3 - patternSlot));
        const RunWatch watch(run);
        // The Report tab may show the file the run is about to empty (a Yes
        // to the overwrite question): it says the run is writing it instead.
        const ShownFile shown(reportPage_->reReport->shownFile());
        bool shownGone = false;
        runUi.onAnswered([&](std::string_view question, MessageAnswer answer) {
            if (question == qm::text::reportExists && answer == MessageAnswer::Yes
                && shown.is(workspace_.reportPath)) {
                shownGone = true;
                reportPage_->showRunWriting();
            }
        });
        const auto tick = [&] {
            showStatusOf(runUi);
            showProgress(barDuringRun(runUi.progress(), watch.rootsDone()));
            showRunProgress(watch.figures());
        };
        bool completed = false;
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
            runBeside([&] { completed = runComparison(run); }, tick, [&] { runUi.stop(); });
        }
        if (runUi.terminationRequested())
            terminationRequested_ = true;
        // A refused report (one of the run's inputs) has been told, and
        // nothing was written to show.
        if (!completed || closeRequested_ || run.report.refused()) {
            if (shownGone)
                showReport();
            return;
        }
        // A report that could not be opened or filled loses lines: say so
        // rather than show the old file as if the run had written it.
        if (run.report.openFailed() || run.report.writeFailed())
            showFileError(text::reportNotWritten(QFile::decodeName(QByteArray::fromStdString(workspace_.reportPath)),
                                           run.report.errorNumber()));
        pcPages->setCurrentIndex(1);
        showReport(run.report.startOffset());
    });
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
