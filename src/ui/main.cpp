/*
 * Starts the program: settles the command line, builds the window over a workspace and runs the
 * event loop. The window is shown before the start-up files are opened in it. A command line error
 * ends with code 2 before any window exists.
 */
#include "core/workspace.h"
#include "dialogs.h"
#include "main_window.h"
#include "startup_files.h"
#include "window_texts.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <exception>

int main(int argc, char* argv[])
{
    // Answered before QApplication is made, so help and version work without a display.
    if (const auto answered = qm::ui::answerHelpOrVersion(argc, argv))
        return *answered;
#if defined(SIGXFSZ)
    // A report that reaches a file-size limit fails its write, which the
    // window then tells, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    // Declared ahead of the window that takes it by reference, so it is destroyed after it; the
    // dialogs below follow the same rule.
    qm::Workspace workspace;
    QApplication app(argc, argv);
    QApplication::setApplicationName(qm::ui::text::appTitle);
    const qm::ui::StartupFiles files = qm::ui::startupFiles(QApplication::arguments());
    if (!files.error.isEmpty()) {
        std::fprintf(stderr, "quillmore: %s\nTry 'quillmore --help'.\n", qPrintable(files.error));
        return 2;
    }
    try {
        qm::ui::QtDialogs realDialogs;
        qm::ui::PresetDialogs dialogs(realDialogs);
        qm::ui::MainWindow window(workspace, dialogs);
        window.show();
        qm::ui::openStartupFiles(window, dialogs, files);
        QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, qm::ui::text::appTitle, QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
