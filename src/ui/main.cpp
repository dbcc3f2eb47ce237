#include "core/workspace.h"
#include "dialogs.h"
#include "display_probe.h"
#include "main_window.h"
#include "startup_files.h"
#include "window_texts.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <exception>
#include <optional>

namespace {

void tellOnStandardError(const QString& problem)
{
    std::fprintf(stderr, "quillmore: %s\n", qPrintable(problem));
}

} // namespace

int main(int argc, char* argv[])
{
    if (const auto answered = qm::ui::answerHelpOrVersion(argc, argv))
        return *answered;
#if defined(SIGXFSZ)
    // A report that reaches a file-size limit fails its write, which the
    // window then tells, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    QStringList given;
    for (int k = 0; k < argc; ++k)
        given << QString::fromLocal8Bit(argv[k]);
    const qm::ui::Display display = qm::ui::probeDisplay(given);
    qm::ui::ApplicationArguments arguments(argc, argv, display);
    qm::Workspace workspace;
    std::optional<qm::ui::PlatformStartGuard> guard;
    guard.emplace(QByteArray("quillmore: ") + qm::ui::text::noDisplay.toLocal8Bit() + '\n',
                  display == qm::ui::Display::Unreachable);
    QApplication app(arguments.argc(), arguments.argv());
    guard.reset();
    QApplication::setApplicationName(qm::ui::text::appTitle);
    const qm::ui::StartupFiles files = qm::ui::startupFiles(QApplication::arguments());
    const QString problem = qm::ui::startupProblem(files);
    qm::ui::QtDialogs realDialogs;
    // Without a screen to see them on, problems go to standard error, and
    // the window does not open on a command line it cannot carry out.
    if (display != qm::ui::Display::Seen && !problem.isEmpty()) {
        tellOnStandardError(problem);
        return 2;
    }
    if (display == qm::ui::Display::Unreachable) {
        tellOnStandardError(qm::ui::text::noDisplay);
        return 1;
    }
    if (!files.error.isEmpty()) {
        realDialogs.message(nullptr, problem, qm::ui::text::appTitle, qm::MessageButtons::Ok, qm::MessageIcon::Error);
        return 2;
    }
    try {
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
