// The Editor tab's commands and the rest of the File menu.
#include "editor_page.h"
#include "main_window.h"
#include "window_texts.h"

#include <QFile>
#include <QTabWidget>

namespace qm::ui {

void MainWindow::miEdLibClick()
{
    command([this] {
        const auto file = askFile(text::libraryFilter, workspace_.workFolder + text::dataFolder.toStdString(),
                                  text::libraryExtension);
        if (!file || !editorMayBeLeft())
            return;
        workspace_.editorPath = QFile::encodeName(*file).toStdString();
        pcPages->setCurrentIndex(2);
        editorPage_->showPath(*file);
        if (const QString error = editorPage_->load(*file); !error.isEmpty())
            showFileError(error);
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
    const QString error = editorPage_->save(QFile::decodeName(QByteArray::fromStdString(workspace_.editorPath)));
    if (!error.isEmpty()) {
        showFileError(error);
        return false;
    }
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
