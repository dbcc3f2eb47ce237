// The tree picture on a screen of two device pixels a pixel: painted at that
// ratio, not an upscaled bitmap.
#include "tree_picture.h"
#include "window_fixture.h"

#include <QScrollBar>

class PictureScaleTest : public QObject {
    Q_OBJECT
private slots:
    void paintedAtTheScreensRatio();
};

void PictureScaleTest::paintedAtTheScreensRatio()
{
    WindowFixture f;
    f.window->show();
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Binary15");
    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    QCOMPARE(box->viewport()->devicePixelRatioF(), 2.0);
    QCoreApplication::sendPostedEvents();

    const QImage view = box->viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
    QCOMPARE(view.size(), box->viewport()->size() * 2);
    const QPoint scroll(box->horizontalScrollBar()->value(), box->verticalScrollBar()->value());
    const QImage painted = box->paintedArea(QRect(scroll, box->viewport()->size()), 2);
    QCOMPARE(painted.devicePixelRatio(), 2.0);
    QCOMPARE(view, painted);

    // An image of half the pixels scaled up would make every 2 x 2 block of
    // one colour; the circles' and numbers' edges are finer than that.
    int finer = 0;
    for (int y = 0; y + 1 < view.height(); y += 2)
        for (int x = 0; x + 1 < view.width(); x += 2) {
            const QRgb corner = view.pixel(x, y);
            finer += view.pixel(x + 1, y) != corner || view.pixel(x, y + 1) != corner
                     || view.pixel(x + 1, y + 1) != corner;
        }
    QVERIFY2(finer > 100, qPrintable(QString::number(finer)));
}

int main(int argc, char* argv[])
{
    qputenv("QT_SCALE_FACTOR", "2");
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    QLocale::setDefault(QLocale::c());
    PictureScaleTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "picture_scale_test.moc"
