// The context menu of each slot's picture: Tidy Layout (the level layout
// again when unchecked), the zoom, and "Save Picture..." of the whole tree
// the box shows, as SVG or TikZ (the engine's own writers, as draw writes
// them) or PNG or PDF (painted by the box's own code), in the style its own
// dialog sets.
#include "commands/picture_file.h"
#include "core/messages.h"
#include "main_window.h"
#include "picture/picture_texts.h"
#include "picture/qt/png_writer.h"
#include "picture_dialog.h"
#include "slot_panel.h"
#include "window_texts.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QScrollBar>

#include <algorithm>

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

const QString& extensionOf(const QString& filter)
{
    if (filter == text::pngFilter)
        return text::pngExtension;
    if (filter == text::pdfFilter)
        return text::pdfExtension;
    if (filter == text::tikzFilter)
        return text::tikzExtension;
    return text::svgExtension;
}

QAction* pictureAction(const QString& caption, const QString& name, int slot, QWidget* box)
{
    auto* action = new QAction(caption, box);
    action->setObjectName(name + QString::number(slot));
    box->addAction(action);
    return action;
}

} // namespace

void MainWindow::createPictureActions()
{
    for (int slot = 1; slot <= 2; ++slot) {
        const auto at = static_cast<std::size_t>(slot - 1);
        TreeBox* box = panel(slot).sbTree;
        box->setContextMenuPolicy(Qt::ActionsContextMenu);

        QAction* tidy = pictureAction(text::menuTidyLayout, QStringLiteral("miTidyLayout"), slot, box);
        tidy->setCheckable(true);
        connect(tidy, &QAction::triggered, this, [this, slot](bool checked) { setLayout(slot, checked); });
        miTidyLayout_[at] = tidy;

        const auto zoom = [&](const QString& caption, const QString& name, QKeySequence keys, auto how) {
            QAction* action = pictureAction(caption, name, slot, box);
            action->setShortcut(keys);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            connect(action, &QAction::triggered, box, how);
            return action;
        };
        miZoomIn_[at] = zoom(text::menuZoomIn, QStringLiteral("miZoomIn"), QKeySequence::ZoomIn, &TreeBox::zoomIn);
        // Ctrl+= is where + is on most keyboards, unshifted.
        miZoomIn_[at]->setShortcuts({QKeySequence::ZoomIn, QKeySequence(Qt::CTRL | Qt::Key_Equal)});
        miZoomOut_[at] =
            zoom(text::menuZoomOut, QStringLiteral("miZoomOut"), QKeySequence::ZoomOut, &TreeBox::zoomOut);
        miActualSize_[at] = zoom(text::menuActualSize, QStringLiteral("miActualSize"),
                                 QKeySequence(Qt::CTRL | Qt::Key_0), &TreeBox::actualSize);

        auto* separator = new QAction(box);
        separator->setSeparator(true);
        box->addAction(separator);
        QAction* save = pictureAction(text::menuSavePicture, QStringLiteral("miSavePicture"), slot, box);
        connect(save, &QAction::triggered, this, [this, slot] { savePicture(slot); });
        miSavePicture_[at] = save;
    }
}

void MainWindow::setLayout(int slot, bool tidy)
{
    const auto at = static_cast<std::size_t>(slot - 1);
    layouts_[at] = tidy ? picture::PictureLayout::Tidy : picture::PictureLayout::Level;
    command([this, slot, at] {
        TreeBox& box = *panel(slot).sbTree;
        if (box.tree().empty())
            return;
        TreeDrawing drawing;
        // The box only paints meanwhile: it reads the snapshot as the layout does.
        beside([&](UserInterface& ui) {
            ui.setStatus(text::layingOut.toStdString());
            drawing = layOut(box.tree(), layouts_[at]);
            ui.setStatus(qm::text::ready);
        });
        std::vector<i32> image = box.image();
        showDrawing(std::move(drawing), box);
        box.markImage(std::move(image));
    });
}

void MainWindow::forgetImages()
{
    for (int slot = 1; slot <= 2; ++slot)
        panel(slot).sbTree->clearImage();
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
    sdPicture.setNameFilters({text::svgFilter, text::pngFilter, text::pdfFilter, text::tikzFilter});
    sdPicture.setDefaultSuffix(text::svgExtension);
    // A name typed without an extension takes the chosen filter's.
    connect(&sdPicture, &QFileDialog::filterSelected, &sdPicture,
            [&sdPicture](const QString& filter) { sdPicture.setDefaultSuffix(extensionOf(filter)); });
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
        PictureDialog dgPicture(pictureSettings_, standalone_, *format == picture::PictureFormat::Tikz, this);
        if (!dialogs_.ask(dgPicture))
            return;
        const auto settings = dgPicture.settings();
        if (!settings)
            return;
        pictureSettings_ = *settings;
        if (*format == picture::PictureFormat::Tikz)
            standalone_ = dgPicture.standalone();
        picture::PictureSettings drawn = *settings;
        drawn.layout = layouts_[static_cast<std::size_t>(slot - 1)];
        // What the box marks is saved with it.
        const std::vector<i32>& image = box.image();
        const auto patternVertices = static_cast<i32>(
            std::count_if(image.begin(), image.end(), [](i32 pattern) { return pattern != 0; }));
        const GraphLibrary& library = workspace_.library(slot);
        picture::QtRasterPainter painter(box.treeFont());
        PictureWritten written;
        picture::PictureSize size;
        // The box only paints meanwhile: it reads the snapshot as the writer does.
        beside([&](UserInterface& ui) {
            ui.setProgressPosition(0);
            ui.setStatus(text::savingPicture.toStdString());
            const picture::PictureGeometry geometry = picture::pictureGeometry(box.tree(), drawn, patternVertices);
            size = picture::pictureSize(geometry.places);
            written = writeTreePicture(
                {.tree = box.tree(),
                 .places = geometry.places,
                 .style = geometry.style,
                 .format = *format,
                 .image = {image},
                 .standalone = *format == picture::PictureFormat::Tikz && standalone_,
                 .path = path.toStdString(),
                 .standardOutput = nullptr,
                 .title = picture::text::pictureTitle(
                     library.entries[static_cast<std::size_t>(library.chosen - 1)].name, box.tree().levels[0][0]),
                 .raster = &painter},
                ui);
            ui.setStatus(qm::text::ready);
            ui.setProgressPosition(0);
        });
        using Outcome = PictureWritten::Outcome;
        QString problem;
        switch (written.outcome) {
        case Outcome::Written:
        case Outcome::Stopped:
        case Outcome::NoRasterPainter: break;
        case Outcome::CannotWrite:
            showFileError(text::cannotCreate(*file, QString::fromLocal8Bit(written.reason)));
            break;
        case Outcome::PngTooLarge: problem = QString::fromStdString(picture::text::pngTooLarge(size)); break;
        case Outcome::PngNoMemory: problem = QString::fromStdString(picture::text::pngNoMemory(size)); break;
        case Outcome::PageTooLarge:
            problem = QString::fromStdString(picture::text::pageTooLarge(*format, size));
            break;
        }
        if (!problem.isEmpty())
            dialogs_.message(this, problem, text::appTitle, MessageButtons::Ok, MessageIcon::Warning);
    });
}

} // namespace qm::ui
