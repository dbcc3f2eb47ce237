#pragma once
#include "dialogs.h"

#include <QString>
#include <QStringList>

#include <deque>
#include <optional>

namespace qm::ui {

class MainWindow;

// The window's command line: quillmore [LIBRARY1 [LIBRARY2]] [REPORT],
// --help and --version.

// Answers --help, --help-all and --version before the window's application
// exists (they need no display) and returns the exit code; nothing when
// `argv` asks for neither.
std::optional<int> answerHelpOrVersion(int argc, char* argv[]);

// The files the window opens at start-up, from the arguments the
// application left (Qt's own options taken out): a .rep file shows in the
// Report tab, the others are libraries for slot 1 and then slot 2, each
// named by its full path as the open dialog names it. What a file manager
// hands over beyond two libraries and one report is not opened.
struct StartupFiles {
    QStringList libraries;
    std::optional<QString> report;
    QStringList notOpened; // as given
    QString error;         // a usage error; nothing is opened then
};
StartupFiles startupFiles(const QStringList& arguments);

// The window's dialogs, except that the file dialog's next answers can be
// given in advance: the start-up files go through the menu's own commands.
class PresetDialogs : public Dialogs {
public:
    explicit PresetDialogs(Dialogs& dialogs) : dialogs_(dialogs) {}

    void answerNextFile(const QString& file) { files_.push_back(file); }

    MessageAnswer message(QWidget* parent, const QString& text, const QString& caption, MessageButtons buttons,
                          MessageIcon icon) override
    {
        return dialogs_.message(parent, text, caption, buttons, icon);
    }
    SaveAnswer askSave(QWidget* parent, const QString& text, const QString& caption) override
    {
        return dialogs_.askSave(parent, text, caption);
    }
    std::optional<QString> openFile(QFileDialog& dialog) override;
    std::optional<QString> saveFile(QFileDialog& dialog) override { return dialogs_.saveFile(dialog); }
    void showModal(QDialog& dialog) override { dialogs_.showModal(dialog); }
    bool ask(QDialog& dialog) override { return dialogs_.ask(dialog); }

private:
    Dialogs& dialogs_;
    std::deque<QString> files_;
};

// Opens the libraries into the slots and the report in the Report tab, as
// "&Library..." and "&Report..." do with those files chosen, then says
// which files were not opened.
void openStartupFiles(MainWindow& window, PresetDialogs& dialogs, const StartupFiles& files);

// What is wrong with the command line, in words for a message box (the
// usage error, or the files not opened); empty when nothing is.
QString startupProblem(const StartupFiles& files);

} // namespace qm::ui
