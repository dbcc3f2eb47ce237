// The window's thread stays free on the biggest inputs: the longest time its
// event loop is blocked during each action, measured by a timer's lateness.
#include "window_fixture.h"

#include "adjacency.h"
#include "find_bar.h"
#include "report_page.h"
#include "text_editor.h"
#include "tree_picture.h"

#include <QAbstractItemView>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QElapsedTimer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <fstream>
#include <functional>

#include <unistd.h>

class ResponsiveTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void aTreeOfAMillionVertices();
    void zoomingAMillionVertexPicture();
    void findInAReportOf300Megabytes();
    void aLibraryOf100MegabytesInTheEditor();
};

namespace {

// The bound the window keeps to; sanitizers slow every step a few times.
#if defined(__SANITIZE_ADDRESS__)
constexpr qint64 blockBound = 300;
#else
constexpr qint64 blockBound = 100;
#endif

// A timer due every few milliseconds; how much later than due it fired is
// how long the event loop was kept from it.
class LoopProbe {
public:
    LoopProbe()
    {
        timer_.setTimerType(Qt::PreciseTimer);
        timer_.setInterval(interval);
        QObject::connect(&timer_, &QTimer::timeout, [this] { tick(); });
        clock_.start();
        last_ = clock_.elapsed();
        timer_.start();
    }
    // The longest block so far, counting the one going on now.
    qint64 longest() const { return std::max(longest_, clock_.elapsed() - last_ - interval); }

private:
    static constexpr int interval = 5;
    void tick()
    {
        const qint64 now = clock_.elapsed();
        longest_ = std::max(longest_, now - last_ - interval);
        last_ = now;
    }
    QTimer timer_;
    QElapsedTimer clock_;
    qint64 last_ = 0;
    qint64 longest_ = 0;
};

// The longest block during `action` and the events it leaves behind, the
// least of a few tries: a loaded machine may stall any one of them, but
// work done on the window's thread shows in every try.
qint64 longestBlock(const std::function<void()>& action, int tries = 3)
{
    qint64 least = std::numeric_limits<qint64>::max();
    for (int attempt = 0; attempt < tries; ++attempt) {
        LoopProbe probe;
        QTest::qWait(20);
        const qint64 before = probe.longest();
        action();
        QTest::qWait(50);
        least = std::min(least, std::max(before, probe.longest()));
    }
    return least;
}

#define QM_VERIFY_RESPONSIVE(block)                                                                                \
    do {                                                                                                           \
        const qint64 ms = (block);                                                                                 \
        qInfo("longest block: %lld ms", ms);                                                                       \
        QVERIFY2(ms < blockBound, qPrintable(QString::number(ms) + " ms"));                                        \
    } while (false)

// The memory the process holds in RAM, from /proc (0 where it cannot be read).
qint64 residentBytes()
{
    std::ifstream statm("/proc/self/statm");
    qint64 pages = 0, resident = 0;
    statm >> pages >> resident;
    return resident * sysconf(_SC_PAGESIZE);
}

QString writeFile(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// A library of one tree of a million vertices of degree at most 4, in the
// window's working folder.
QString millionLibrary(const WindowFixture& f)
{
    return writeFile(f.workFolder() + "million.drg",
                     "1\nMillion " + QByteArray::fromStdString(
                                         test_trees::foText(test_trees::boundedRandomTree(1'000'000, 7))));
}

} // namespace

void ResponsiveTest::initTestCase() { QLocale::setDefault(QLocale::c()); }

// Choosing it, opening its root list, typing a vertex number and picking it.
void ResponsiveTest::aTreeOfAMillionVertices()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    constexpr int n = 1'000'000;
    f.openLibrary(millionLibrary(f));
    f.select(1, "Million");
    QM_VERIFY_RESPONSIVE(longestBlock([&] { f.choose(1); }, 1));
    auto* roots = f.find<QComboBox>("cbRoot1");
    QCOMPARE(roots->count(), n);

    QM_VERIFY_RESPONSIVE(longestBlock([&] {
        roots->showPopup();
        QTest::qWait(20);
        roots->hidePopup();
    }));
    roots->showPopup();
    QAbstractItemView* rows = roots->view();
    QVERIFY(rows->window()->height() < 40 * rows->sizeHintForRow(0));
    // Typing a number jumps to it, the longest one included.
    QM_VERIFY_RESPONSIVE(longestBlock([&] { QTest::keyClicks(rows, "1000000"); }, 1));
    QCOMPARE(rows->currentIndex().row(), n - 1);
    QTest::qWait(QApplication::keyboardInputInterval() + 50);
    QTest::keyClicks(rows, "765432");
    QCOMPARE(rows->currentIndex().row(), 765431);
    // Picking it re-roots and redraws the tree.
    QM_VERIFY_RESPONSIVE(longestBlock([&] { QTest::keyClick(rows, Qt::Key_Return); }, 1));
    QCOMPARE(roots->currentIndex(), 765431);
    QVERIFY(!rows->isVisible());
}

// Zooming the picture out step by step to the whole tree, in again with
// the wheel, its tidy layout too, and back to 1:1.
void ResponsiveTest::zoomingAMillionVertexPicture()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    f.openLibrary(millionLibrary(f));
    f.pick(1, "Million");
    auto* box = f.find<qm::ui::TreeBox>("sbTree1");
    box->setFocus();
    const auto zoomOutFully = [&] {
        for (int step = 0; step < 80 && box->zoom() > 1e-6; ++step) {
            const double before = box->zoom();
            QTest::keyClick(box, Qt::Key_Minus, Qt::ControlModifier);
            QTest::qWait(1);
            if (box->zoom() == before)
                break;
        }
    };
    const auto wheelIn = [&] {
        const QPointF middle = QRectF(box->viewport()->rect()).center();
        for (int notch = 0; notch < 30; ++notch) {
            QWheelEvent wheel(middle, box->viewport()->mapToGlobal(middle), {}, {0, 120}, Qt::NoButton,
                              Qt::ControlModifier, Qt::NoScrollPhase, false);
            QApplication::sendEvent(box->viewport(), &wheel);
            QTest::qWait(1);
        }
    };
    QM_VERIFY_RESPONSIVE(longestBlock(zoomOutFully, 1));
    QVERIFY(box->zoom() < 0.01);
    QM_VERIFY_RESPONSIVE(longestBlock(wheelIn, 1));
    QM_VERIFY_RESPONSIVE(longestBlock([&] { QTest::keyClick(box, Qt::Key_0, Qt::ControlModifier); }, 1));
    QCOMPARE(box->zoom(), 1.0);
    // The tidy layout is made beside the window, then zoomed the same way.
    QM_VERIFY_RESPONSIVE(longestBlock([&] { f.trigger("miTidyLayout1"); }, 1));
    QVERIFY(f.action("miTidyLayout1")->isChecked());
    QM_VERIFY_RESPONSIVE(longestBlock(zoomOutFully, 1));
    QM_VERIFY_RESPONSIVE(longestBlock(wheelIn, 1));
}

// The match lies in the last megabyte: found, selected and in sight, the
// event loop free meanwhile; a search can be stopped.
void ResponsiveTest::findInAReportOf300Megabytes()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QString report = f.workFolder() + "big.rep";
    {
        QByteArray block;
        for (int k = 0; block.size() < (1 << 20); ++k)
            block += " " + QByteArray::number(k) + ")   1   7  12 4031 5118  977 2210 3301 4096  511 \r\n";
        QFile file(report);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\r\n[New Section]\r\n");
        for (int k = 0; k < 300; ++k)
            QCOMPARE(file.write(block), block.size());
        const auto lines = [&](qsizetype bytes) { return block.left(block.indexOf("\r\n", bytes) + 2); };
        file.write(lines(block.size() / 2) + " 123456789 Substitutions found.\r\n" + lines(block.size() / 3)
                   + "[End of Section]\r\n");
    }
    const qint64 size = QFileInfo(report).size();
    QVERIFY(size > 300 << 20);
    f.dialogs.files << report;
    f.trigger("miOpRep");
    auto* page = f.find<qm::ui::ReportPage>("tsReport");
    auto* view = f.reportView();
    page->openFind();
    page->findBar->field->setText("123456789 SUBSTITUTIONS");
    QM_VERIFY_RESPONSIVE(longestBlock(
        [&] {
            view->select(0, 0);
            page->findNext(false);
            QVERIFY(QTest::qWaitFor([&] { return !page->searching(); }, 60'000));
        },
        1));
    QCOMPARE(view->selectedText(), QStringLiteral("123456789 Substitutions"));
    QVERIFY(view->selectionStart() > size - (1 << 20));
    QVERIFY(view->visibleLines().contains(" 123456789 Substitutions found."));
    QVERIFY(view->topOffset() > size - (1 << 20));

    // Stopped at once: nothing found, and the bar says so.
    page->findBar->field->setText("absent");
    page->findNext(false);
    QVERIFY(page->searching());
    QTest::keyClick(page->findBar->field, Qt::Key_Escape);
    QVERIFY(!page->searching());
    QCOMPARE(page->findBar->note->text(), QStringLiteral("Stopped"));
    QCOMPARE(view->selectedText(), QStringLiteral("123456789 Substitutions"));
    QVERIFY(page->findBar->isVisible());
}

// Opening it, selecting all, deleting, undoing that, typing and saving each
// leave the event loop free, and the text is held about once.
void ResponsiveTest::aLibraryOf100MegabytesInTheEditor()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QString library = f.workFolder() + "big.drg";
    qint64 size = 0;
    {
        QByteArray block = "1\r\nHuge 4500000\r\n";
        for (int k = 0; block.size() < (1 << 20); ++k)
            block += QByteArray::number(1000000 + k) + " " + QByteArray::number(2000000 + k) + " 3456789 0\r\n";
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        for (int k = 0; k < 100; ++k)
            QCOMPARE(file.write(block), block.size());
        size = file.size();
    }
    auto* memo = f.find<qm::ui::TextEditor>("mmEditor");
    const qint64 before = residentBytes();
    QM_VERIFY_RESPONSIVE(longestBlock(
        [&] {
            f.dialogs.files << library;
            f.trigger("miEdLib");
        },
        1));
    const qint64 lines = size - memo->text().size(); // a CR gone from each
    QVERIFY(lines > 3'500'000);
    QCOMPARE(f.find<QStatusBar>("sbBar")->currentMessage(), QStringLiteral("Ready to work."));
    memo->setFocus();

    QM_VERIFY_RESPONSIVE(longestBlock([&] {
        memo->selectAll();
        memo->viewport()->repaint();
    }));
    QM_VERIFY_RESPONSIVE(longestBlock([&] { QTest::keyClick(memo, Qt::Key_Delete); }, 1));
    QCOMPARE(memo->text().size(), 0);
    QM_VERIFY_RESPONSIVE(longestBlock([&] { QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier); }, 1));
    QCOMPARE(memo->text().size(), size - lines);
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QM_VERIFY_RESPONSIVE(longestBlock([&] { QTest::keyClicks(memo, "7 0"); }));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QM_VERIFY_RESPONSIVE(longestBlock([&] { QTest::keyClicks(memo, "12"); }));
    QVERIFY(memo->text().read(0, 10).startsWith("121212"));
    const qint64 held = residentBytes() - before;
    qInfo("%lld MB more held for a library of %lld MB", held >> 20, size >> 20);
    QVERIFY2(held < 4 * size, qPrintable(QString::number(held)));

    // Too big for the clipboard: said so, and nothing is cut.
    memo->selectAll();
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(memo->text().size(), size - lines + 9 + 6);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].text.startsWith("The selection is too big to copy"));

    QM_VERIFY_RESPONSIVE(longestBlock([&] { f.trigger("miSave"); }, 1));
    QFile saved(library);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.size(), size + 9 + 2 + 6);
    QCOMPARE(saved.read(12), QByteArray("1212121\r\nHug"));
    QVERIFY(saved.seek(6 + size - 3));
    QCOMPARE(saved.readAll(), QByteArray("0\r\n7 07 07 0\r\n"));
    QCOMPARE(f.dialogs.messages.size(), 1);
}

QM_UI_TEST_MAIN(ResponsiveTest)
#include "responsive_test.moc"
