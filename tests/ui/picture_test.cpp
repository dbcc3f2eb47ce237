// The tree picture: where marks and lines land, and the scroll ranges.
#include "tree_picture.h"
#include "window_fixture.h"

#include <QScrollBar>

using Points = QList<QPoint>;

class PictureTest : public QObject {
    Q_OBJECT
private slots:
    void layout_data();
    void layout();
    void rejectedGraphLeavesAWhitePicture();
    void rerootingResetsTheScrollPositions();
    void millionLevelChain();
};

namespace {

const QRgb blue = qRgb(0, 0, 255);
const QRgb white = qRgb(255, 255, 255);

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

} // namespace

void PictureTest::layout_data()
{
    QTest::addColumn<QString>("graph");
    QTest::addColumn<int>("root");
    QTest::addColumn<Points>("marks");
    QTest::addColumn<Points>("bluePoints");  // on lines, give or take a pixel up or down
    QTest::addColumn<Points>("whitePoints"); // leaf centres, old marks, nothing
    QTest::addColumn<QSize>("range");

    QTest::newRow("single vertex") << "Point" << 1 << Points{{35, 20}} << Points{} << Points{{35, 20}, {20, 20}}
                                   << QSize(315, 137);
    QTest::newRow("star rooted at its centre")
        << "Star5" << 1 << Points{{80, 20}, {20, 40}, {50, 40}, {80, 40}, {110, 40}} << Points{{80, 30}, {80, 21}}
        << Points{{20, 40}, {50, 40}, {110, 40}, {140, 40}} << QSize(315, 137);
    QTest::newRow("star rooted at a leaf")
        << "Star5" << 2 << Points{{65, 20}, {65, 40}, {35, 60}, {65, 60}, {95, 60}} << Points{{65, 30}, {65, 50}}
        << Points{{35, 60}, {95, 60}, {17, 40}, {80, 17}} << QSize(315, 137);
    QTest::newRow("chain of 7 levels")
        << "Chain7" << 1 << Points{{35, 20}, {35, 40}, {35, 60}, {35, 80}, {35, 100}, {35, 120}, {35, 140}}
        << Points{{35, 30}, {35, 130}} << Points{{35, 140}, {35, 160}} << QSize(315, 160);
    QTest::newRow("chain of 5 levels keeps the least height")
        << "Chain5" << 1 << Points{{35, 20}, {35, 100}} << Points{} << Points{{35, 120}} << QSize(315, 137);
    QTest::newRow("a level of 10 widens the range")
        << "Star11" << 1 << Points{{170, 20}, {20, 40}, {170, 40}, {290, 40}} << Points{}
        << Points{{320, 40}} << QSize(360, 137);
    QTest::newRow("a range beyond the picture")
        << "Star41" << 1 << Points{{620, 20}, {20, 40}, {980, 40}} << Points{{995, 33}} << Points{{620, 40 + 3 + 1}}
        << QSize(1260, 137);
}

void PictureTest::layout()
{
    QFETCH(QString, graph);
    QFETCH(int, root);
    QFETCH(Points, marks);
    QFETCH(Points, bluePoints);
    QFETCH(Points, whitePoints);
    QFETCH(QSize, range);
    WindowFixture f;
    f.window->show();
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, graph);
    if (root != 1)
        f.reroot(1, root);

    const QImage& image = f.find<qm::ui::TreePicture>("imView1")->image();
    QCOMPARE(image.size(), QSize(1000, 1000));
    for (QPoint mark : marks)
        verifyMark(image, mark);
    for (QPoint point : bluePoints) {
        const bool onLine = image.pixel(point) == blue || image.pixel(point + QPoint(0, 1)) == blue ||
                            image.pixel(point - QPoint(0, 1)) == blue;
        QVERIFY2(onLine, qPrintable(QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y())));
    }
    for (QPoint point : whitePoints)
        QVERIFY2(image.pixel(point) == white, qPrintable(QStringLiteral("(%1, %2)").arg(point.x()).arg(point.y())));
    for (int y = 0; y < 1000; y += 7) // no mark left of x = 17
        QCOMPARE(image.pixel(16, y), white);

    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    QCoreApplication::sendPostedEvents(); // the scroll bars are laid out after the command
    QCOMPARE(box->range(), range);
    QCOMPARE(f.find<QWidget>("imView1")->size(), range);
    QCOMPARE(box->horizontalScrollBar()->maximum(), std::max(0, range.width() - box->viewport()->width()));
    QCOMPARE(box->verticalScrollBar()->maximum(), std::max(0, range.height() - box->viewport()->height()));
}

void PictureTest::rejectedGraphLeavesAWhitePicture()
{
    WindowFixture f;
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Binary15");
    const QImage& image = f.find<qm::ui::TreePicture>("imView1")->image();
    QVERIFY(image.pixel(140, 20 - 3) == blue);
    f.pick(1, "Asym");
    QImage whiteImage(image.size(), image.format());
    whiteImage.fill(Qt::white);
    QCOMPARE(image, whiteImage);
}

void PictureTest::rerootingResetsTheScrollPositions()
{
    WindowFixture f;
    f.window->show();
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Star41");
    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    box->horizontalScrollBar()->setValue(500);
    QCOMPARE(box->horizontalScrollBar()->value(), 500);
    f.reroot(1, 2);
    QCOMPARE(box->horizontalScrollBar()->value(), 0);
    QCOMPARE(box->range(), QSize(30 * 39 + 60, 137)); // levels of 1, 1 and 39
}

// Deep trees are drawn without recursion; the range is held at the largest
// widget height.
void PictureTest::millionLevelChain()
{
    QTemporaryDir folder;
    const int n = 1'000'000;
    QFile file(folder.filePath("chain.drg"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    QByteArray text = "1\nLong " + QByteArray::number(n) + "\n2 0\n";
    for (int v = 2; v < n; ++v)
        text += QByteArray::number(v - 1) + ' ' + QByteArray::number(v + 1) + " 0\n";
    text += QByteArray::number(n - 1) + " 0\n";
    file.write(text);
    file.close();

    WindowFixture f;
    f.openLibrary(file.fileName());
    f.pick(1, "Long");
    QCOMPARE(static_cast<int>(f.workspace.state(1)), 1);
    QCOMPARE(f.find<QComboBox>("cbRoot1")->count(), n);
    const QImage& image = f.find<qm::ui::TreePicture>("imView1")->image();
    verifyMark(image, {35, 980});
    QCOMPARE(f.find<qm::ui::TreeBox>("sbTree1")->range(), QSize(315, QWIDGETSIZE_MAX));
}

QM_UI_TEST_MAIN(PictureTest)
#include "picture_test.moc"
