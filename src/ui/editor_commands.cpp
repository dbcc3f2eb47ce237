// The Editor tab's commands and the rest of the File menu. A library is read
// and written beside the window's thread, which goes on painting.
#include "core/messages.h"
#include "data_folder.h"
#include "editor_page.h"
#include "main_window.h"
#include "text_file.h"
#include "window_texts.h"

#include <QFile>
#include <QTabWidget>

namespace qm::ui {

void MainWindow::miEdLibClick()
{
    command([this] {
        const auto file = askFile(text::libraryFilter, libraryDialogFolder(workspace_.workFolder), text::libraryExtension);
        if (!file || !editorMayBeLeft())
            return;
        workspace_.editorPath = QFile::encodeName(*file).toStdString();
        pcPages->setCurrentIndex(2);
        editorPage_->showPath(*file);
        TextRead read;
        bool same = false;
        beside([&](UserInterface& ui) {
            ui.setProgressPosition(0);
            ui.setStatus(qm::text::loadingLibrary);
            read = readTextFile(*file, ui);
            // The shown text is read here while the window only paints it.
            same = read.error.isEmpty() && editorPage_->mmEditor->text().equals(read.bytes);
            ui.setStatus(qm::text::ready);
            ui.setProgressPosition(0);
        });
        if (!read.error.isEmpty()) {
            showFileError(read.error);
            return;
        }
        editorPage_->showLoaded(std::move(read.bytes), same);
    });
}

void MainWindow::mmEditorChange()
{
    if (editorPage_->isModified()) {
        saveEnabled_ = true;
        updateCommands();
    }
}

void MainWindow::miSaveClick()
{
    command([this] { saveEditor(); });
}

bool MainWindow::saveEditor()
{
    const QString path = QFile::decodeName(QByteArray::fromStdString(workspace_.editorPath));
    QString error;
    beside([&](UserInterface& ui) {
        ui.setProgressPosition(0);
        ui.setStatus(text::savingLibrary.toStdString());
        error = writeTextLines(path, editorPage_->mmEditor->text(), ui);
        ui.setStatus(qm::text::ready);
        ui.setProgressPosition(0);
    });
    if (!error.isEmpty()) {
        showFileError(error);
        return false;
    }
    editorPage_->saved();
    saveEnabled_ = false;
    return true;
}

bool MainWindow::editorMayBeLeft()
{
    if (!editorPage_->hasUnsavedEdits())
        return true;
    const QString path = QFile::decodeName(QByteArray::fromStdString(workspace_.editorPath));
    switch (dialogs_.askSave(this, text::unsavedEdits(path), text::appTitle)) {
    case SaveAnswer::Save: {
        const bool saved = saveEditor();
        updateCommands();
        return saved;
    }
    case SaveAnswer::Discard: return true;
    case SaveAnswer::Cancel: break;
    }
    return false;
}

void MainWindow::miNewClick() {}

void MainWindow::miExitClick() { close(); }

} // namespace qm::ui
