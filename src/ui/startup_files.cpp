#include "startup_files.h"

#include "main_window.h"
#include "version_text.h"
#include "window_texts.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

#include <cstdio>

namespace qm::ui {

namespace {

const QString programName = QStringLiteral("quillmore");

void declareOptions(QCommandLineParser& parser)
{
    parser.setApplicationDescription(
        QStringLiteral("Quillmore finds every embedding of one rooted tree in another.\n"
                       "The libraries (.drg files) open into the slots Library1 and Library2,\n"
                       "a report (.rep) in the Report tab."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("LIBRARY1"), QStringLiteral("a library for the slot Library1"),
                                 QStringLiteral("[LIBRARY1 [LIBRARY2]]"));
    parser.addPositionalArgument(QStringLiteral("REPORT"), QStringLiteral("a report to show in the Report tab"),
                                 QStringLiteral("[REPORT]"));
}

} // namespace

std::optional<int> answerHelpOrVersion(int argc, char* argv[])
{
    QStringList arguments;
    for (int k = 0; k < argc; ++k)
        arguments << QString::fromLocal8Bit(argv[k]);
    QCommandLineParser parser;
    declareOptions(parser);
    // Qt's own options (-platform ...) are unknown here; only these three
    // matter now.
    parser.parse(arguments);
    const bool all = arguments.contains(QStringLiteral("--help-all"));
    if (!all && !parser.isSet(QStringLiteral("help")) && !parser.isSet(QStringLiteral("version")))
        return std::nullopt;
    QCoreApplication application(argc, argv);
    QCoreApplication::setApplicationName(programName);
    QCoreApplication::setApplicationVersion(QStringLiteral(QM_VERSION));
    if (all)
        parser.process(application); // prints the help with Qt's options and exits
    if (parser.isSet(QStringLiteral("version"))) {
        std::fputs(versionText(programName.toStdString()).c_str(), stdout);
        return std::fflush(stdout) == 0 && !std::ferror(stdout) ? 0 : 1;
    }
    parser.showHelp(0);
}

StartupFiles startupFiles(const QStringList& arguments)
{
    QCommandLineParser parser;
    declareOptions(parser);
    StartupFiles files;
    if (!parser.parse(arguments)) {
        files.error = parser.errorText();
        return files;
    }
    const auto fullPath = [](const QString& file) { return QDir::cleanPath(QFileInfo(file).absoluteFilePath()); };
    for (const QString& file : parser.positionalArguments()) {
        if (file.endsWith(QStringLiteral(".") + text::reportExtension, Qt::CaseInsensitive)) {
            if (files.report)
                files.notOpened << file;
            else
                files.report = fullPath(file);
        } else if (files.libraries.size() < 2) {
            files.libraries << fullPath(file);
        } else {
            files.notOpened << file;
        }
    }
    return files;
}

std::optional<QString> PresetDialogs::openFile(QFileDialog& dialog)
{
    if (files_.empty())
        return dialogs_.openFile(dialog);
    const QString file = files_.front();
    files_.pop_front();
    return file;
}

void openStartupFiles(MainWindow& window, PresetDialogs& dialogs, const StartupFiles& files)
{
    for (const QString& library : files.libraries) {
        dialogs.answerNextFile(library);
        window.miOpLibClick();
    }
    if (files.report) {
        dialogs.answerNextFile(*files.report);
        window.miOpRepClick();
    }
    if (!files.notOpened.isEmpty())
        dialogs.message(&window, text::notOpenedAtStart(files.notOpened), text::appTitle, MessageButtons::Ok,
                        MessageIcon::Information);
}

QString startupProblem(const StartupFiles& files)
{
    if (!files.error.isEmpty())
        return files.error + u'\n' + text::tryHelp;
    if (!files.notOpened.isEmpty())
        return text::notOpenedAtStart(files.notOpened);
    return {};
}

} // namespace qm::ui
