// "Save Picture..." in the context menu of each slot's picture: the whole
// tree the box shows, as SVG (the engine's own writer, as draw writes it)
// or PNG (painted by the box's own code).
#include "commands/picture_file.h"
#include "core/messages.h"
#include "main_window.h"
#include "picture/picture_texts.h"
#include "picture/qt/png_writer.h"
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
        const QByteArray path = QFile::encodeName(*file);
        const auto format = picture::pictureFormatOf(std::string_view(path.constData(), path.size()));
        if (!format) {
            dialogs_.message(this,
                             QString::fromStdString(
                                 picture::text::notAPictureName(QDir::toNativeSeparators(*file).toStdString())),
                             text::appTitle, MessageButtons::Ok, MessageIcon::Warning);
            return;
        }
        const TreeBox& box = *panel(slot).sbTree;
        if (box.tree().empty())
            return;
        const GraphLibrary& library = workspace_.library(slot);
        picture::QtRasterPainter png(box.treeFont());
        const PictureRequest request{
            .tree = box.tree(),
            .places = box.places(),
            .style = {},
            .format = *format,
            .path = path.toStdString(),
            .standardOutput = nullptr,
            .title = picture::text::pictureTitle(library.entries[static_cast<std::size_t>(library.chosen - 1)].name,
                                                 box.tree().levels[0][0]),
            .raster = &png};
        PictureWritten written;
        // The box only paints meanwhile: it reads the snapshot as the writer does.
        beside([&](UserInterface& ui) {
            ui.setProgressPosition(0);
            ui.setStatus(text::savingPicture.toStdString());
            written = writeTreePicture(request, ui);
            ui.setStatus(qm::text::ready);
            ui.setProgressPosition(0);
        });
        using Outcome = PictureWritten::Outcome;
        const picture::PictureSize size = picture::pictureSize(box.places());
        switch (written.outcome) {
        case Outcome::Written:
        case Outcome::Stopped:
        case Outcome::NoRasterPainter: break;
        case Outcome::CannotWrite:
            showFileError(text::cannotCreate(*file, QString::fromLocal8Bit(written.reason)));
            break;
        case Outcome::PngTooLarge:
        case Outcome::PngNoMemory:
            dialogs_.message(this,
                             QString::fromStdString(written.outcome == Outcome::PngTooLarge
                                                        ? picture::text::pngTooLarge(size)
                                                        : picture::text::pngNoMemory(size)),
                             text::appTitle, MessageButtons::Ok, MessageIcon::Warning);
            break;
        }
    });
}

} // namespace qm::ui
