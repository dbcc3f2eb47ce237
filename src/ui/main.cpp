#include "core/workspace.h"
#include "dialogs.h"
#include "main_window.h"
#include "window_texts.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <exception>

int main(int argc, char* argv[])
{
#if defined(SIGXFSZ)
    // A report that reaches a file-size limit fails its write, which the
    // window then tells, instead of killing the program.
    std::signal(SIGXFSZ, SIG_IGN);
#endif
    qm::Workspace workspace;
    QApplication app(argc, argv);
    QApplication::setApplicationName(qm::ui::text::appTitle);
    try {
        qm::ui::QtDialogs dialogs;
        qm::ui::MainWindow window(workspace, dialogs);
        window.show();
        QApplication::exec();
    } catch (const std::exception& error) {
        QMessageBox::critical(nullptr, qm::ui::text::appTitle, QString::fromLocal8Bit(error.what()));
    }
    return 0;
}
