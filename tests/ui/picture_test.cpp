// The tree picture: where marks and lines land, the scroll ranges, and the
// picture saved as SVG and PNG.
#include "cli/batch_command.h"
#include "svg_content.h"
#include "tree_picture.h"
#include "window_fixture.h"

#include <QScrollBar>

#include <sstream>

using Points = QList<QPoint>;

class PictureTest : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void rejectedGraphLeavesAWhitePicture();
    void rerootingScrollsTheRootIntoView();
    void wideTreeBeyondTheOldEdge();
    void millionLevelChain();
    void savePictureFollowsTheSlot();
    void savedPicture_data();
    void savedPicture();
    void savePictureRefused_data();
    void savePictureRefused();
    void drawSavesWhatTheWindowSaves();
};

namespace {

const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);
const QRect oldPicture(0, 0, 1000, 1000);

// A vertex mark: the circle's outline on all four sides of (x, y), and the
// number's dark pixels up and to the right of it.
void verifyMark(const QImage& image, QPoint at)
{
    const QString where = QStringLiteral("mark at (%1, %2)").arg(at.x()).arg(at.y());
    for (QPoint side : {QPoint(-3, 0), QPoint(3, 0), QPoint(0, -3), QPoint(0, 3)})
        QVERIFY2(image.pixel(at + side) == blue, qPrintable(where));
    bool text = false;
    for (int y = at.y() - 5; y < at.y() + 8 && !text; ++y)
        for (int x = at.x() + 5; x < at.x() + 20 && !text; ++x)
            text = qGray(image.pixel(x, y)) < 128 && image.pixel(x, y) != blue;
    QVERIFY2(text, qPrintable(where + " has no number"));
}

// On a line, give or take a pixel up or down.
bool onLine(const QImage& image, QPoint at)
{
    return image.pixel(at) == blue || image.pixel(at + QPoint(0, 1)) == blue || image.pixel(at - QPoint(0, 1)) == blue;
}

QString pointText(QPoint at) { return QStringLiteral("(%1, %2)").arg(at.x()).arg(at.y()); }

// What the box shows now, and the same part of the picture painted on its own.
void verifyViewShowsThePicture(qm::ui::TreeBox* box)
{
    QCoreApplication::sendPostedEvents(); // the scroll bars are laid out after the command
    const QImage view = box->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QPoint scroll(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
    QCOMPARE(view, box->paintedArea(QRect(scroll, box->viewport()->size())));
}

QString writeLibrary(const QTemporaryDir& folder, const QByteArray& text)
{
    QFile file(folder.filePath("library.drg"));
    if (!file.open(QIODevice::WriteOnly) || file.write(text) != text.size())
        qWarning("cannot write %s", qPrintable(file.fileName()));
    return file.fileName();
}

} // namespace

void PictureTest::layout_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("root");
    QTest::addColumn<Points>("marks");
    QTest::addColumn<Points>("bluePoints");  // on lines, give or take a pixel up or down
    QTest::addColumn<Points>("whitePoints"); // leaf centres, old marks, nothing
    QTest::addColumn<QSize>("range");
    QTest::addColumn<bool>("scrolled"); // to bring the root (the first mark) to the middle

    QTest::newRow("single vertex") << "Point" << 1 << Points{{35, 20}} << Points{} << Points{{35, 20}, {20, 20}}
                                   << QSize(315, 137) << false;
    QTest::newRow("star rooted at its centre")
        << "Star5" << 1 << Points{{80, 20}, {20, 40}, {50, 40}, {80, 40}, {110, 40}} << Points{{80, 30}, {80, 21}}
        << Points{{20, 40}, {50, 40}, {110, 40}, {140, 40}} << QSize(315, 137) << false;
    QTest::newRow("star rooted at a leaf")
        << "Star5" << 2 << Points{{65, 20}, {65, 40}, {35, 60}, {65, 60}, {95, 60}} << Points{{65, 30}, {65, 50}}
        << Points{{35, 60}, {95, 60}, {17, 40}, {80, 17}} << QSize(315, 137) << false;
    QTest::newRow("chain of 7 levels")
        << "Chain7" << 1 << Points{{35, 20}, {35, 40}, {35, 60}, {35, 80}, {35, 100}, {35, 120}, {35, 140}}
        << Points{{35, 30}, {35, 130}} << Points{{35, 140}, {35, 160}} << QSize(315, 160) << false;
    QTest::newRow("chain of 5 levels keeps the least height")
        << "Chain5" << 1 << Points{{35, 20}, {35, 100}} << Points{} << Points{{35, 120}} << QSize(315, 137) << false;
    QTest::newRow("a level of 10 widens the range")
        << "Star11" << 1 << Points{{170, 20}, {20, 40}, {170, 40}, {290, 40}} << Points{}
        << Points{{320, 40}} << QSize(360, 137) << true;
    QTest::newRow("a range beyond the picture")
        << "Star41" << 1 << Points{{620, 20}, {20, 40}, {980, 40}} << Points{{995, 33}} << Points{{620, 40 + 3 + 1}}
        << QSize(1260, 137) << true;
}

void PictureTest::layout()
{
    QFETCH(QString, graph);
    QFETCH(int, root);
    QFETCH(Points, marks);
    QFETCH(Points, bluePoints);
    QFETCH(Points, whitePoints);
    QFETCH(QSize, range);
    QFETCH(bool, scrolled);
    WindowFixture f;
    f.window->show();
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, graph);
    if (root != 1)
        f.reroot(1, root);

    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    const QImage image = box->paintedArea(oldPicture);
    for (QPoint mark : marks)
        verifyMark(image, mark);
    for (QPoint point : bluePoints)
        QVERIFY2(onLine(image, point), qPrintable(pointText(point)));
    for (QPoint point : whitePoints)
        QVERIFY2(image.pixel(point) == white, qPrintable(pointText(point)));
    for (int y = 0; y < 1000; y += 7) // no mark left of x = 17
        QCOMPARE(image.pixel(16, y), white);

    QCoreApplication::sendPostedEvents();
    QCOMPARE(box->range(), range);
    QCOMPARE(f.find<QWidget>("imView1"), box->viewport());
    QCOMPARE(box->horizontalScrollBar()->maximum(), std::max(0, range.width() - box->viewport()->width()));
    QCOMPARE(box->verticalScrollBar()->maximum(), std::max(0, range.height() - box->viewport()->height()));
    const QPoint scroll(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
    QCOMPARE(scroll.x() > 0, scrolled);
    QCOMPARE(scroll.y(), 0);
    if (scrolled)
        QVERIFY(std::abs(marks[0].x() - scroll.x() - box->viewport()->width() / 2) <= 1);
    verifyViewShowsThePicture(box);
}

void PictureTest::rejectedGraphLeavesAWhitePicture()
{
    WindowFixture f;
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Binary15");
    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    QCOMPARE(box->paintedArea(oldPicture).pixel(140, 20 - 3), blue);
    f.pick(1, "Asym");
    QImage whiteImage(oldPicture.size(), QImage::Format_RGB32);
    whiteImage.fill(Qt::white);
    QCOMPARE(box->paintedArea(oldPicture), whiteImage);
}

void PictureTest::rerootingScrollsTheRootIntoView()
{
    WindowFixture f;
    f.window->show();
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Star41");
    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    box->horizontalScrollBar()->setValue(0);
    box->verticalScrollBar()->setValue(5);
    f.reroot(1, 2); // levels of 1, 1 and 39: the root at x = 15 x 39 + 20
    QCOMPARE(box->range(), QSize(30 * 39 + 60, 137));
    QCOMPARE(box->horizontalScrollBar()->value(), 605 - box->viewport()->width() / 2);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    verifyViewShowsThePicture(box);
}

// A star of 200 leaves: the root at x = 3020, the leaves from 20 to 5990,
// every one drawn, and the lines that cross a part of the picture whose both
// ends lie outside it drawn there too.
void PictureTest::wideTreeBeyondTheOldEdge()
{
    QByteArray text = "1\nWide 201\n";
    for (int leaf = 2; leaf <= 201; ++leaf)
        text += QByteArray::number(leaf) + ' ';
    text += "0\n";
    for (int leaf = 2; leaf <= 201; ++leaf)
        text += "1 0\n";
    QTemporaryDir folder;
    WindowFixture f;
    f.window->show();
    f.openLibrary(writeLibrary(folder, text));
    f.pick(1, "Wide");
    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    QCOMPARE(box->range(), QSize(30 * 200 + 60, 137));

    QCoreApplication::sendPostedEvents();
    const int middle = box->viewport()->width() / 2;
    QCOMPARE(box->horizontalScrollBar()->value(), 3020 - middle);
    QCOMPARE(box->verticalScrollBar()->value(), 0);
    const QImage view = box->viewport()->grab().toImage();
    verifyMark(view, {middle, 20});
    verifyViewShowsThePicture(box);

    const QImage farRight = box->paintedArea(QRect(4400, 0, 300, 100)); // vertex 152 at (4520, 40)
    verifyMark(farRight, {120, 40});
    QVERIFY(onLine(farRight, {120 - 75, 30})); // halfway up to the root: (3770, 30)
    QCOMPARE(farRight.pixel(120, 55), white);

    // Between x = 1500 and 1800 just below the root's level no mark stands,
    // but every line from the root to a leaf left of 1500 passes: to vertex 2
    // (at x = 20) through (1520, 30) and (1790, 28.2).
    const QImage between = box->paintedArea(QRect(1500, 20, 300, 12));
    QVERIFY(onLine(between, {20, 10}));
    QVERIFY(onLine(between, {290, 8}));
    QCOMPARE(between.pixel(20, 0), white);
    QCOMPARE(between.pixel(290, 2), white);
}

// Deep trees are drawn without recursion, and the whole height can be
// scrolled.
void PictureTest::millionLevelChain()
{
    const int n = 1'000'000;
    QByteArray text = "1\nLong " + QByteArray::number(n) + "\n2 0\n";
    for (int v = 2; v < n; ++v)
        text += QByteArray::number(v - 1) + ' ' + QByteArray::number(v + 1) + " 0\n";
    text += QByteArray::number(n - 1) + " 0\n";
    QTemporaryDir folder;
    WindowFixture f;
    f.openLibrary(writeLibrary(folder, text));
    f.pick(1, "Long");
    QCOMPARE(static_cast<int>(f.workspace.state(1)), 1);
    QCOMPARE(f.find<QComboBox>("cbRoot1")->count(), n);
    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    QCOMPARE(box->range(), QSize(315, 20 * n + 20));
    verifyMark(box->paintedArea(oldPicture), {35, 980});
    verifyMark(box->paintedArea(QRect(0, 20 * n - 50, 315, 70)), {35, 50}); // vertex n at y = 20 n
    f.reroot(1, n / 2); // levels of 1, then 2 a level, then vertex n alone on level n / 2
    QCOMPARE(box->range(), QSize(315, 20 * (n / 2 + 1) + 20));
    verifyMark(box->paintedArea(QRect(0, 0, 315, 137)), {50, 20});
    verifyMark(box->paintedArea(QRect(0, 20 * (n / 2) + 20 - 50, 315, 70)), {50, 50});
    // Vertex 499999's number would cover its neighbour's circle 30 pixels
    // away: only its circle is drawn, until zooming in makes room.
    const QImage crowded = box->paintedArea(QRect(0, 0, 315, 137));
    for (QPoint side : {QPoint(-3, 0), QPoint(3, 0), QPoint(0, -3), QPoint(0, 3)})
        QCOMPARE(crowded.pixel(QPoint(20, 40) + side), blue);
    QCOMPARE(crowded.pixel(30, 38), white);
    box->zoomBy(2, {0, 0});
    verifyMark(box->paintedArea(QRect(0, 0, 315, 137)), {40, 80});
}

// "Save Picture..." sits in each picture's context menu and is offered
// exactly while the slot shows a tree.
void PictureTest::savePictureFollowsTheSlot()
{
    WindowFixture f;
    for (int slot = 1; slot <= 2; ++slot) {
        auto* box = f.find<qm::ui::TreeBox>(QStringLiteral("sbTree%1").arg(slot));
        QCOMPARE(box->contextMenuPolicy(), Qt::ActionsContextMenu);
        QVERIFY(box->actions().contains(f.action(QStringLiteral("miSavePicture%1").arg(slot))));
        QCOMPARE(f.action(QStringLiteral("miSavePicture%1").arg(slot))->text(), QStringLiteral("Save Picture..."));
    }
    QVERIFY(!f.enabled("miSavePicture1"));
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Star5");
    QVERIFY(f.enabled("miSavePicture1"));
    QVERIFY(!f.enabled("miSavePicture2"));
    f.pick(1, "Triangle");
    QVERIFY(!f.enabled("miSavePicture1"));
    f.pick(1, "Star5");
    f.clear(1);
    QVERIFY(!f.enabled("miSavePicture1"));
}

void PictureTest::savedPicture_data()
{
    QTest::addColumn<QByteArray>("library"); // empty: trees.drg
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("root");
    QTest::addColumn<QString>("file");
    QTest::addColumn<int>("vertices");

    QTest::newRow("SVG of a binary tree") << QByteArray() << "Binary15" << 1 << "binary.svg" << 15;
    QTest::newRow("SVG of a re-rooted star") << QByteArray() << "Star5" << 2 << "star.SVG" << 5;
    QTest::newRow("PNG of a binary tree") << QByteArray() << "Binary15" << 1 << "binary.png" << 15;
    // Lines of up to 3,000 pixels, which the box draws in pieces.
    QTest::newRow("PNG of a star wider than a line piece") << starLibrary(200) << "Wide" << 1 << "wide.png" << 201;
    QTest::newRow("SVG of a star wider than a line piece") << starLibrary(200) << "Wide" << 1 << "wide.svg" << 201;
}

// The saved picture is the whole tree as the box paints it: a PNG of the
// scroll range's size, pixel for pixel the box's painting; an SVG of that
// view box with one mark and one number per vertex and one line per edge.
void PictureTest::savedPicture()
{
    QFETCH(QByteArray, library);
    QFETCH(QString, graph);
    QFETCH(int, root);
    QFETCH(QString, file);
    QFETCH(int, vertices);
    QTemporaryDir folder;
    WindowFixture f;
    f.window->show();
    f.openLibrary(library.isEmpty() ? fixture("trees.drg") : writeLibrary(folder, library));
    f.pick(1, graph);
    if (root != 1)
        f.reroot(1, root);
    const QString path = folder.filePath(file);
    f.dialogs.files << path;
    f.trigger("miSavePicture1");

    QCOMPARE(f.dialogs.messageTexts(), QStringList());
    const auto& asked = f.dialogs.fileRequests.constLast();
    QVERIFY(asked.saving);
    QCOMPARE(asked.title, QStringLiteral("Save Picture"));
    QCOMPARE(asked.filter, QStringLiteral("SVG Picture (*.svg);PNG Image (*.png);PDF Document (*.pdf);"
                                          "TikZ Picture for LaTeX (*.tex)"));
    QCOMPARE(f.dialogs.dialogsAsked, QStringList{"dgPicture"});
    QCOMPARE(asked.suggested, graph + ".svg");
    QCOMPARE(QDir(asked.folder), QDir(f.workFolder()));
    QCOMPARE(f.find<QStatusBar>("sbBar")->currentMessage(), QStringLiteral("Ready to work."));

    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    const QSize range = box->range();
    if (file.endsWith(".png")) {
        const QImage saved(path);
        QCOMPARE(saved.size(), range);
        QCOMPARE(saved.convertToFormat(QImage::Format_RGB32), box->paintedArea(QRect(QPoint(0, 0), range)));
        return;
    }
    const auto svg = test_support::readSvgContent(path);
    QVERIFY(svg.wellFormed);
    QCOMPARE(svg.viewBox, QStringLiteral("0 0 %1 %2").arg(range.width()).arg(range.height()));
    QCOMPARE(svg.marks, vertices);
    QCOMPARE(svg.lines, vertices - 1);
    QStringList expected;
    for (int v = 1; v <= vertices; ++v)
        expected << QString::number(v);
    QStringList numbers = svg.numbers;
    std::sort(numbers.begin(), numbers.end(), [](const QString& a, const QString& b) { return a.toInt() < b.toInt(); });
    QCOMPARE(numbers, expected);
    QCOMPARE(svg.numbers.constFirst(), QString::number(root)); // the root's mark comes first
}

void PictureTest::savePictureRefused_data()
{
    QTest::addColumn<QByteArray>("library");
    QTest::addColumn<QString>("file"); // in the test's folder; null: the dialog is cancelled
    QTest::addColumn<QString>("message");

    const QByteArray star = starLibrary(4);
    QTest::newRow("cancelled") << star << QString() << QString();
    QTest::newRow("neither extension") << star << "wide.jpg"
                                       << "A picture is saved as SVG (.svg), PNG (.png), PDF (.pdf) or TikZ (.tex); "
                                          "\"%1\" ends in none of them.";
    QTest::newRow("a folder that does not exist") << star << "missing/wide.svg"
                                                  << "Cannot create file \"%1\". ";
    // 30 x 40,000 + 60 pixels wide.
    QTest::newRow("a PNG beyond a million pixels a side")
        << starLibrary(40'000) << "wide.png"
        << "The picture is 1200060 x 137 pixels, too large for a PNG image, which holds at most 1000000 pixels a "
           "side and 268435456 pixels in all. Save it as SVG, which has no such bound.";
}

// Nothing is written, and the message (if any) says why.
void PictureTest::savePictureRefused()
{
    QFETCH(QByteArray, library);
    QFETCH(QString, file);
    QFETCH(QString, message);
    QTemporaryDir folder;
    WindowFixture f;
    f.openLibrary(writeLibrary(folder, library));
    f.pick(1, "Wide");
    const QString path = file.isNull() ? QString() : folder.filePath(file);
    f.dialogs.files << path;
    f.trigger("miSavePicture1");

    const QStringList shown = f.dialogs.messageTexts();
    if (message.isEmpty()) {
        QCOMPARE(shown, QStringList());
    } else {
        QCOMPARE(shown.size(), 1);
        const QString expected = message.contains("%1") ? message.arg(QDir::toNativeSeparators(path)) : message;
        QVERIFY2(shown.constFirst().startsWith(expected), qPrintable(shown.constFirst()));
    }
    QCOMPARE(QDir(folder.path()).entryList(QDir::Files | QDir::NoDotAndDotDot), QStringList{"library.drg"});
    QVERIFY(f.enabled("miSavePicture1"));
}

// quillmore-cli draw writes the window's SVG with the same writer and
// paints its PNG with the box's code and font, through its plug-in: for the
// same tree and root its files are the window's, byte for byte and pixel for
// pixel.
void PictureTest::drawSavesWhatTheWindowSaves()
{
    QTemporaryDir folder;
    WindowFixture f;
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Binary15");
    f.reroot(1, 6);
    for (const QString extension : {".svg", ".png"}) {
        const QString saved = folder.filePath("window" + extension);
        const QString drawn = folder.filePath("cli" + extension);
        f.dialogs.files << saved;
        f.trigger("miSavePicture1");
        std::ostringstream out, err;
        qm::cli::Environment environment(out, err);
        environment.rasterPlugin = QM_RASTER_PLUGIN;
        QCOMPARE(qm::cli::runBatchCommand({"draw", fixture("trees.drg").toStdString(), "10", "--root", "6", "-o",
                                           drawn.toStdString(), "--look", "window"},
                                          environment),
                 0);
        QCOMPARE(QString::fromStdString(err.str()), QString());
        QFile window(saved);
        QFile cli(drawn);
        QVERIFY(window.open(QIODevice::ReadOnly) && cli.open(QIODevice::ReadOnly));
        if (extension == ".svg")
            QCOMPARE(cli.readAll(), window.readAll());
        else
            QCOMPARE(QImage(drawn), QImage(saved));
    }
}

QM_UI_TEST_MAIN(PictureTest)
#include "picture_test.moc"
