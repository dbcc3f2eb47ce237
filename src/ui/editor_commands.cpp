// The Editor tab's commands and the rest of the File menu.
#include "data_folder.h"
#include "editor_page.h"
#include "main_window.h"
#include "window_texts.h"

#include <QFile>
#include <QTabWidget>

namespace qm::ui {

void MainWindow::miEdLibClick()
{
    command([this] {
        const auto file = askFile(text::libraryFilter, libraryDialogFolder(workspace_.workFolder), text::libraryExtension);
        if (!file)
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
    command([this] {
        const QString error = editorPage_->save(QFile::decodeName(QByteArray::fromStdString(workspace_.editorPath)));
        if (!error.isEmpty()) {
            showFileError(error);
            return;
        }
        saveEnabled_ = false;
    });
}

void MainWindow::miNewClick() {}

void MainWindow::miExitClick() { close(); }

} // namespace qm::ui
