// "Save Picture..." in the context menu of each slot's picture: the whole
// tree the box shows, as SVG or PNG, painted by the box's own code.
#include "core/messages.h"
#include "main_window.h"
#include "picture_file.h"
#include "picture_texts.h"
#include "slot_panel.h"
#include "window_texts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>

namespace qm::ui {

namespace {

// The entry's name as a file name in the dialog's folder: a name token may
// hold a slash.
QString suggestedName(const std::string& entryName)
{
    QString name = QString::fromLocal8Bit(entryName);
    name.replace(u'/', u'_');
    if (name.isEmpty() || name.startsWith(u'.'))
        name.prepend(QStringLiteral("tree"));
    return name + u'.' + text::svgExtension;
}

} // namespace

void MainWindow::createPictureActions()
{
    for (int slot = 1; slot <= 2; ++slot) {
        auto* action = new QAction(text::menuSavePicture, this);
        action->setObjectName(QStringLiteral("miSavePicture%1").arg(slot));
        connect(action, &QAction::triggered, this, [this, slot] { savePicture(slot); });
        TreeBox* box = panel(slot).sbTree;
        box->addAction(action);
        box->setContextMenuPolicy(Qt::ActionsContextMenu);
        miSavePicture_[static_cast<std::size_t>(slot - 1)] = action;
    }
}

std::optional<QString> MainWindow::askPictureFile(int slot)
{
    const GraphLibrary& library = workspace_.library(slot);
    const std::string entryName =
        library.chosen >= 1 && static_cast<std::size_t>(library.chosen) <= library.entries.size()
            ? library.entries[static_cast<std::size_t>(library.chosen - 1)].name
            : std::string();
    QFileDialog sdPicture(this, text::savePictureTitle);
    sdPicture.setObjectName(QStringLiteral("sdPicture"));
    sdPicture.setAcceptMode(QFileDialog::AcceptSave);
    sdPicture.setFileMode(QFileDialog::AnyFile);
    sdPicture.setNameFilters({text::svgFilter, text::pngFilter});
    sdPicture.setDefaultSuffix(text::svgExtension);
    // A name typed without an extension takes the chosen filter's.
    connect(&sdPicture, &QFileDialog::filterSelected, &sdPicture, [&sdPicture](const QString& filter) {
        sdPicture.setDefaultSuffix(filter == text::pngFilter ? text::pngExtension : text::svgExtension);
    });
    sdPicture.setDirectory(QFile::decodeName(QByteArray::fromStdString(workspace_.workFolder)));
    sdPicture.selectFile(suggestedName(entryName));
    return dialogs_.saveFile(sdPicture);
}

void MainWindow::savePicture(int slot)
{
    command([this, slot] {
        if (workspace_.state(slot) != GraphState::Accepted)
            return;
        const auto file = askPictureFile(slot);
        if (!file)
            return;
        const auto format = picture::pictureFormatOf(*file);
        if (!format) {
            dialogs_.message(this, picture::text::notAPictureName(*file), text::appTitle, MessageButtons::Ok,
                             MessageIcon::Warning);
            return;
        }
        const TreeSnapshot& tree = panel(slot).sbTree->tree();
        if (tree.empty())
            return;
        const QFont font = panel(slot).sbTree->treeFont();
        const GraphLibrary& library = workspace_.library(slot);
        const QString title = picture::text::pictureTitle(
            QString::fromLocal8Bit(library.entries[static_cast<std::size_t>(library.chosen - 1)].name),
            tree.levels[0][0]);
        picture::PictureWritten written;
        // The box only paints meanwhile: it reads the snapshot as the writer does.
        beside([&](UserInterface& ui) {
            ui.setProgressPosition(0);
            ui.setStatus(text::savingPicture.toStdString());
            written = picture::writeTreePicture(tree, *file, *format, ui, title, font);
            ui.setStatus(qm::text::ready);
            ui.setProgressPosition(0);
        });
        using Outcome = picture::PictureWritten::Outcome;
        const QSize size = picture::treeRange(tree);
        switch (written.outcome) {
        case Outcome::Written:
        case Outcome::Stopped: break;
        case Outcome::CannotWrite: showFileError(text::cannotCreate(*file, written.reason)); break;
        case Outcome::PngTooLarge:
        case Outcome::PngNoMemory:
            dialogs_.message(this,
                             written.outcome == Outcome::PngTooLarge ? picture::text::pngTooLarge(size)
                                                                     : picture::text::pngNoMemory(size),
                             text::appTitle, MessageButtons::Ok, MessageIcon::Warning);
            break;
        }
    });
}

} // namespace qm::ui
