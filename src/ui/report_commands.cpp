// The compare commands and "&Report...".
#include "main_window.h"
#include "report_page.h"
#include "commands/comparison.h"
#include "window_texts.h"

#include <QFile>
#include <QTabWidget>

namespace qm::ui {

void MainWindow::miG1_G2Click() { compare(1); }
void MainWindow::miG2_G1Click() { compare(2); }

void MainWindow::compare(int patternSlot)
{
    command([this, patternSlot] {
        workspace_.reportPath = workspace_.workFolder + workspace_.defaultReportName;
        ComparisonRun run(workspace_, *this, workspace_.graph(patternSlot), workspace_.graph(3 - patternSlot));
        if (!runComparison(run))
            return;
        // A report that could not be opened or filled loses lines: say so
        // rather than show the old file as if the run had written it.
        if (run.report.openFailed() || run.report.writeFailed())
            showFileError(text::reportNotWritten(QFile::decodeName(QByteArray::fromStdString(workspace_.reportPath)),
                                           run.report.errorNumber()));
        pcPages->setCurrentIndex(1);
        showReport();
    });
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

void MainWindow::showReport()
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(workspace_.reportPath));
    reportPage_->showPath(path);
    if (const QString error = reportPage_->loadReport(path); !error.isEmpty())
        showFileError(error);
}

} // namespace qm::ui
