// The picture for papers in the window: Tidy Layout in the picture's context
// menu, the zoom and the numbers drawn only where they are clear, Save
// Picture's style dialog, and Show in Picture from a substitution line.
#include "cli/batch_command.h"
#include "picture/image_marks.h"
#include "picture/picture_settings.h"
#include "picture_dialog.h"
#include "report_page.h"
#include "report_sections.h"
#include "tree_picture.h"
#include "window_fixture.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QLineEdit>
#include <QMenu>
#include <QScrollBar>
#include <QTabWidget>
#include <QTimer>
#include <QWheelEvent>

#include <sstream>

class PicturePaperTest : public QObject {
    Q_OBJECT
private slots:
    void tidyLayoutFromTheContextMenu();
    void zoomAndBackToTheStart();
    void numbersOnlyWhereTheyAreClear();
    void savedInTheStyleOfItsDialog_data();
    void savedInTheStyleOfItsDialog();
    void styleDialogCancelledOrRefused();
    void showInPicture_data();
    void showInPicture();
    void showInPictureNeedsTheTarget();
};

namespace {

using qm::picture::PictureLayout;
using qm::picture::PictureLook;

const QRgb blue = qRgb(0, 0, 255);
const QRgb imageInk = qRgb(204, 0, 0);

qm::ui::TreeBox* box(WindowFixture& f, int slot) { return f.find<qm::ui::TreeBox>(QStringLiteral("sbTree%1").arg(slot)); }

// What the box shows now is the picture as painted on its own.
void verifyViewShowsThePicture(qm::ui::TreeBox* box)
{
    QCoreApplication::sendPostedEvents();
    const QImage view = box->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint scroll(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
    QCOMPARE(view, box->paintedArea(QRect(scroll, box->viewport()->size())));
}

qm::ui::TreeDrawing windowLayout(const qm::ui::TreeBox& box, PictureLayout layout)
{
    return qm::ui::layOut(box.tree(), layout);
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// Whether the area right of a mark at `at` holds a dark pixel of a number.
bool numberBeside(const QImage& image, QPoint at)
{
    for (int y = at.y() - 5; y < at.y() + 8; ++y)
        for (int x = at.x() + 6; x < at.x() + 20; ++x)
            if (qGray(image.pixel(x, y)) < 128 && image.pixel(x, y) != blue)
                return true;
    return false;
}

QByteArray readAll(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// Checked, the picture is laid out tidy, on the window's grid, and so are
// the slot's later trees; unchecked, the level layout is back. Offered only
// while the slot shows a tree.
void PicturePaperTest::tidyLayoutFromTheContextMenu()
{
    WindowFixture f;
    f.window->show();
    QAction* tidy = f.action("miTidyLayout1");
    QVERIFY(box(f, 1)->actions().contains(tidy));
    QCOMPARE(tidy->text(), QStringLiteral("Tidy Layout"));
    QVERIFY(tidy->isCheckable());
    QVERIFY(!tidy->isEnabled());
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Binary15");
    QVERIFY(tidy->isEnabled());
    QVERIFY(!tidy->isChecked());
    auto* shown = box(f, 1);
    QCOMPARE(shown->places().x, qm::picture::levelPlaces(shown->tree()).x);

    tidy->trigger();
    QVERIFY(tidy->isChecked());
    const qm::ui::TreeDrawing expected = windowLayout(*shown, PictureLayout::Tidy);
    QCOMPARE(shown->places().x, expected.places.x);
    QCOMPARE(shown->range(), expected.range);
    // Parents over the middle of their children: the root over 2 and 3.
    const auto& x = shown->places().x;
    QCOMPARE(x[0], (x[1] + x[2]) / 2);
    verifyViewShowsThePicture(shown);

    f.reroot(1, 4);
    QCOMPARE(shown->places().x, windowLayout(*shown, PictureLayout::Tidy).places.x);
    f.pick(1, "Star5");
    QVERIFY(tidy->isChecked());
    QCOMPARE(shown->places().x, windowLayout(*shown, PictureLayout::Tidy).places.x);

    tidy->trigger();
    QVERIFY(!tidy->isChecked());
    QCOMPARE(shown->places().x, qm::picture::levelPlaces(shown->tree()).x);
    QVERIFY(!f.action("miTidyLayout2")->isChecked());
    f.clear(1);
    QVERIFY(!tidy->isEnabled());
}

// Ctrl with the wheel zooms about the mouse, Ctrl++ and Ctrl+- about the
// middle, by a quarter a step; Ctrl+0 is the start's picture again, pixel
// for pixel.
void PicturePaperTest::zoomAndBackToTheStart()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Star41");
    auto* shown = box(f, 1);
    const QSize startRange = shown->range();
    const QPoint startScroll(shown->horizontalScrollBar()->value(), shown->verticalScrollBar()->value());
    const QImage start = shown->paintedArea(QRect(startScroll, shown->viewport()->size()));

    shown->setFocus();
    QTest::keyClick(shown, Qt::Key_Plus, Qt::ControlModifier);
    QCOMPARE(shown->zoom(), 1.25);
    QCOMPARE(shown->range().width(), qRound(1.25 * startRange.width()));
    QTest::keyClick(shown, Qt::Key_Minus, Qt::ControlModifier);
    QTest::keyClick(shown, Qt::Key_Minus, Qt::ControlModifier);
    QCOMPARE(shown->zoom(), 0.8);
    shown->clearFocus(); // its frame is no part of the picture
    verifyViewShowsThePicture(shown);
    shown->setFocus();

    // Two notches in, about the point under the mouse: it stays there.
    QTest::keyClick(shown, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(shown->zoom(), 1.0);
    const QPointF mouse(100, 30);
    const QPointF before = mouse + QPointF(shown->horizontalScrollBar()->value(), shown->verticalScrollBar()->value());
    QWheelEvent wheel(mouse, shown->viewport()->mapToGlobal(mouse), {}, {0, 240}, Qt::NoButton, Qt::ControlModifier,
                      Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown->viewport(), &wheel);
    QCOMPARE(shown->zoom(), 1.25 * 1.25);
    const QPointF after = mouse + QPointF(shown->horizontalScrollBar()->value(), shown->verticalScrollBar()->value());
    QVERIFY(std::abs(after.x() - before.x() * 1.25 * 1.25) <= 1);
    QVERIFY(std::abs(after.y() - before.y() * 1.25 * 1.25) <= 1);
    // A mark stays its size: the root's circle is 6 pixels across.
    const QPoint root(qRound(shown->shownPlaces().x[0]), qRound(shown->shownPlaces().rowY[0]));
    const QImage zoomed = shown->paintedArea(QRect(root - QPoint(10, 10), QSize(20, 20)));
    QCOMPARE(zoomed.pixel(10 - 3, 10), blue);
    QCOMPARE(zoomed.pixel(10 + 3, 10), blue);

    // Without Ctrl the wheel scrolls.
    QWheelEvent scroll(mouse, shown->viewport()->mapToGlobal(mouse), {}, {0, -120}, Qt::NoButton, Qt::NoModifier,
                       Qt::NoScrollPhase, false);
    QApplication::sendEvent(shown->viewport(), &scroll);
    QCOMPARE(shown->zoom(), 1.25 * 1.25);

    QTest::keyClick(shown, Qt::Key_0, Qt::ControlModifier);
    QCOMPARE(shown->zoom(), 1.0);
    QCOMPARE(shown->range(), startRange);
    QCOMPARE(shown->places().x, shown->shownPlaces().x);
    QCoreApplication::sendPostedEvents();
    shown->horizontalScrollBar()->setValue(startScroll.x());
    shown->verticalScrollBar()->setValue(startScroll.y());
    QCOMPARE(shown->viewport()->size(), start.size());
    QCOMPARE(shown->paintedArea(QRect(startScroll, start.size())), start);
    // Another tree starts at 1:1.
    QTest::keyClick(shown, Qt::Key_Minus, Qt::ControlModifier);
    f.pick(1, "Binary15");
    QCOMPARE(shown->zoom(), 1.0);
}

// A star of 2,000 leaves: at 1:1 a leaf's four digits would cover its
// neighbour's circle 30 pixels away, so its number is left out; zoomed in a
// step the neighbours stand 37.5 pixels apart and the numbers are drawn.
// The root's, alone on its row, always is.
void PicturePaperTest::numbersOnlyWhereTheyAreClear()
{
    QTemporaryDir folder;
    WindowFixture f;
    f.openLibrary(writeFile(folder.filePath("star.drg"), starLibrary(2000)));
    f.pick(1, "Wide");
    auto* shown = box(f, 1);
    const auto leaf = [&](std::size_t rank) {
        const std::size_t k = 1 + rank;
        return QPoint(qRound(shown->shownPlaces().x[k]), qRound(shown->shownPlaces().rowY[1]));
    };
    const auto around = [&](QPoint at) { return shown->paintedArea(QRect(at - QPoint(40, 20), QSize(80, 40))); };
    const QPoint local(40, 20);
    QVERIFY(!numberBeside(around(leaf(1500)), local)); // vertex 1502
    const QPoint root(qRound(shown->shownPlaces().x[0]), qRound(shown->shownPlaces().rowY[0]));
    QVERIFY(numberBeside(around(root), local));
    // Leaves 2 .. 9 have one digit and the room for it.
    QVERIFY(numberBeside(around(leaf(3)), local));
    shown->zoomIn();
    QVERIFY(numberBeside(around(leaf(1500)), local));
    shown->zoomOut();
    QVERIFY(!numberBeside(around(leaf(1500)), local));
}

void PicturePaperTest::savedInTheStyleOfItsDialog_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("tidy");
    QTest::addColumn<QStringList>("options"); // draw's, for what the dialog is given

    QTest::newRow("SVG for a paper, tidy") << "tree.svg" << true << QStringList{"--look", "paper"};
    QTest::newRow("SVG in the window's look, scaled")
        << "window.svg" << false << QStringList{"--look", "window", "--scale", "2", "--labels", "none"};
    QTest::newRow("TikZ picture") << "tree.tex" << true
                                  << QStringList{"--look", "paper", "--labels", "beside", "--font-size", "9.5"};
    QTest::newRow("TikZ document") << "whole.tex" << false
                                   << QStringList{"--look", "paper", "--standalone", "--colour", "#204080",
                                                  "--line-width", "0.75", "--node-size", "22"};
}

// The dialog's settings make the file draw makes with the same options,
// byte for byte, in the layout the box shows.
void PicturePaperTest::savedInTheStyleOfItsDialog()
{
    QFETCH(QString, file);
    QFETCH(bool, tidy);
    QFETCH(QStringList, options);
    QTemporaryDir folder;
    WindowFixture f;
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Binary15");
    f.reroot(1, 5);
    if (tidy)
        f.trigger("miTidyLayout1");
    bool standaloneOffered = false;
    f.dialogs.answerDialog = [&](QDialog& dialog) {
        const auto value = [&](const QString& option) {
            const auto at = options.indexOf(option);
            return at < 0 ? QString() : options.value(at + 1);
        };
        auto* look = dialog.findChild<QComboBox*>("cbLook");
        look->setCurrentIndex(value("--look") == "window" ? 1 : 0);
        auto* labels = dialog.findChild<QComboBox*>("cbLabels");
        const QString place = value("--labels");
        labels->setCurrentIndex(place == "none" ? 1 : place == "beside" ? 2 : place == "inside" ? 3 : 0);
        dialog.findChild<QDoubleSpinBox*>("sbScale")->setValue(value("--scale").isEmpty() ? 1 : value("--scale").toDouble());
        for (const auto& [option, name] : {std::pair{"--font-size", "sbFontSize"}, {"--line-width", "sbLineWidth"},
                                           {"--node-size", "sbNodeSize"}})
            dialog.findChild<QDoubleSpinBox*>(name)->setValue(value(option).toDouble());
        dialog.findChild<QLineEdit*>("leColour")->setText(value("--colour"));
        auto* standalone = dialog.findChild<QCheckBox*>("chStandalone");
        standaloneOffered = standalone->isEnabled();
        standalone->setChecked(options.contains("--standalone"));
        return true;
    };
    const QString saved = folder.filePath(file);
    f.dialogs.files << saved;
    f.trigger("miSavePicture1");
    QCOMPARE(f.dialogs.dialogsAsked, QStringList{"dgPicture"});
    QCOMPARE(f.dialogs.messageTexts(), QStringList());
    QCOMPARE(standaloneOffered, file.endsWith(".tex"));

    const QString drawn = folder.filePath("cli-" + file);
    std::vector<std::string> args{"draw", fixture("trees.drg").toStdString(), "10", "--root", "5", "-o",
                                  drawn.toStdString()};
    if (tidy)
        args.insert(args.end(), {"--layout", "tidy"});
    for (const QString& option : options)
        args.push_back(option.toStdString());
    std::ostringstream out, err;
    qm::cli::Environment environment(out, err);
    QCOMPARE(qm::cli::runBatchCommand(args, environment), 0);
    QCOMPARE(QString::fromStdString(err.str()), QString());
    const QByteArray window = readAll(saved);
    QVERIFY(!window.isEmpty());
    QCOMPARE(window, readAll(drawn));
}

// Cancelled, or with a colour that is none, the dialog writes nothing; the
// next Save Picture starts from what was last given.
void PicturePaperTest::styleDialogCancelledOrRefused()
{
    QTemporaryDir folder;
    WindowFixture f;
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Tree6");
    f.dialogs.answerDialog = [](QDialog&) { return false; };
    f.dialogs.files << folder.filePath("cancelled.svg");
    f.trigger("miSavePicture1");
    f.dialogs.answerDialog = [](QDialog& dialog) {
        dialog.findChild<QLineEdit*>("leImageColour")->setText("reddish");
        return true;
    };
    f.dialogs.files << folder.filePath("refused.svg");
    f.trigger("miSavePicture1");
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList());

    // The real dialog keeps OK from closing it and says why.
    qm::picture::PictureSettings settings;
    settings.look = PictureLook::Paper;
    qm::ui::PictureDialog dialog(settings, false, false);
    dialog.findChild<QLineEdit*>("leColour")->setText("#12345");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Rejected));
    QVERIFY(!dialog.settings());
    QCOMPARE(dialog.findChild<QLabel*>("lbProblem")->text(),
             QStringLiteral("\"#12345\" is no colour: give one as #rrggbb or a name such as black or navy."));
    dialog.findChild<QLineEdit*>("leColour")->setText("navy");
    dialog.accept();
    QCOMPARE(dialog.result(), int(QDialog::Accepted));
    QCOMPARE(dialog.settings()->colour, (qm::picture::Colour{0, 0, 128}));

    f.dialogs.answerDialog = [](QDialog& dialog) {
        dialog.findChild<QComboBox*>("cbLook")->setCurrentIndex(0);
        dialog.findChild<QDoubleSpinBox*>("sbScale")->setValue(3);
        return true;
    };
    f.dialogs.files << folder.filePath("first.svg");
    f.trigger("miSavePicture1");
    bool startedFromThem = false;
    f.dialogs.answerDialog = [&](QDialog& dialog) {
        startedFromThem = dialog.findChild<QComboBox*>("cbLook")->currentIndex() == 0
                          && dialog.findChild<QDoubleSpinBox*>("sbScale")->value() == 3;
        return true;
    };
    f.dialogs.files << folder.filePath("second.svg");
    f.trigger("miSavePicture1");
    QVERIFY(startedFromThem);
    QCOMPARE(readAll(folder.filePath("first.svg")), readAll(folder.filePath("second.svg")));
}

void PicturePaperTest::showInPicture_data()
{
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("target");
    QTest::addColumn<bool>("reverse");

    QTest::newRow("G1<G2: the target in slot 2") << "Tree6" << "Binary15" << false;
    QTest::newRow("G1>G2: the target in slot 1") << "Tree6" << "Binary15" << true;
    QTest::newRow("a chain into a tree, as its closed form finds it") << "Chain5" << "Binary15" << false;
}

// The context menu of a substitution line offers Show in Picture, which
// marks exactly that substitution in the target's picture, the number of
// each pattern vertex beside its image, and brings it into sight on the
// Tree Launcher; a line that is none does not offer it. The marks go when
// either slot changes.
void PicturePaperTest::showInPicture()
{
    QFETCH(QString, pattern);
    QFETCH(QString, target);
    QFETCH(bool, reverse);
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    if (reverse)
        f.loadPair(target, pattern);
    else
        f.loadPair(pattern, target);
    const int targetSlot = reverse ? 1 : 2;
    f.trigger(reverse ? "miG2_G1" : "miG1_G2");
    const QString report = f.workFolder() + "report.rep";
    const QByteArray text = readAll(report);
    // The third substitution, or the last when there are fewer.
    qsizetype at = text.indexOf("\n 3)  ");
    if (at < 0)
        at = text.lastIndexOf("\n 1)  ");
    QVERIFY(at >= 0);
    const qint64 lineStart = at + 1;
    const auto line = qm::ui::parseSubstitutionLine(text.mid(lineStart, text.indexOf('\n', lineStart) - lineStart));
    QVERIFY(line);

    auto* page = f.find<qm::ui::ReportPage>("tsReport");
    QCOMPARE(page->loadReport(report, lineStart), QString());
    auto* view = f.reportView();
    const auto openMenu = [&](QPoint at, bool choose) {
        QStringList offered;
        QTimer::singleShot(0, [&] {
            auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
            QVERIFY(menu);
            for (QAction* action : menu->actions())
                if (!action->isSeparator())
                    offered << action->text();
            QAction* show = menu->findChild<QAction*>("miShowInPicture");
            menu->close();
            if (show && choose)
                show->trigger();
        });
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, view->viewport()->mapToGlobal(at));
        QApplication::sendEvent(view->viewport(), &event);
        return offered;
    };
    // The line at the top is the substitution.
    QCOMPARE(openMenu({20, 3}, true), QStringList({"&Copy", "Select &All", "&Find...", "Show in Picture"}));
    QCoreApplication::processEvents();

    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 0);
    auto* shown = box(f, targetSlot);
    const std::vector<qm::i32> expected =
        qm::picture::imageTable(line->mapping, static_cast<qm::i32>(shown->tree().vertexCount()));
    QCOMPARE(shown->image(), expected);
    QVERIFY(box(f, 3 - targetSlot)->image().empty());
    // Each image vertex's circle is in the image's ink, and in sight.
    const auto vertices = shown->tree().levels.vertices();
    const QRect inSight(QPoint(shown->horizontalScrollBar()->value(), shown->verticalScrollBar()->value()),
                        shown->viewport()->size());
    bool anyInSight = false;
    for (std::size_t row = 0; row < shown->tree().rowCount(); ++row)
        for (std::size_t k = shown->tree().levels.rowStart(row); k < shown->tree().levels.rowStart(row + 1); ++k) {
            const QPoint place(qRound(shown->places().x[k]), qRound(shown->places().rowY[row]));
            const QImage mark = shown->paintedArea(QRect(place - QPoint(10, 10), QSize(20, 20)));
            const bool inImage = expected[static_cast<std::size_t>(vertices[k] - 1)] != 0;
            QCOMPARE(mark.pixel(10 + 3, 10) == imageInk || mark.pixel(10 + 4, 10) == imageInk, inImage);
            anyInSight = anyInSight || (inImage && inSight.contains(place));
        }
    QVERIFY(anyInSight);
    verifyViewShowsThePicture(shown);

    // A line that is no substitution offers no Show in Picture.
    QCOMPARE(page->loadReport(report, 0), QString());
    QCOMPARE(openMenu({20, 3}, false), QStringList({"&Copy", "Select &All", "&Find..."}));

    // Re-rooting the other slot takes the marks away.
    f.reroot(3 - targetSlot, 2);
    QVERIFY(shown->image().empty());
}

// With the target no longer in either slot, Show in Picture says so and
// marks nothing.
void PicturePaperTest::showInPictureNeedsTheTarget()
{
    WindowFixture f;
    f.loadPair("Tree6", "Binary15");
    f.trigger("miG1_G2");
    const QString report = f.workFolder() + "report.rep";
    const QByteArray text = readAll(report);
    const qint64 lineStart = text.indexOf("\n 1)  ") + 1;
    QVERIFY(lineStart > 0);
    f.pick(2, "Star11");
    auto* page = f.find<qm::ui::ReportPage>("tsReport");
    QCOMPARE(page->loadReport(report, lineStart), QString());
    emit f.reportView()->showInPictureRequested(lineStart);
    QCOMPARE(f.dialogs.messageTexts(),
             QStringList{QStringLiteral("The target of this substitution, Binary15 of %1, is not shown in either "
                                        "slot. Choose it to see the substitution in its picture.")
                             .arg(fixture("trees.drg"))});
    QVERIFY(box(f, 1)->image().empty());
    QVERIFY(box(f, 2)->image().empty());
}

QM_UI_TEST_MAIN(PicturePaperTest)
#include "picture_paper_test.moc"
