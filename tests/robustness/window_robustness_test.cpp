// The window over hostile files: a pipe or a million graphs as a library, and
// a save that fails part-way.
#include "text_editor.h"
#include "window_fixture.h"

#include <QFile>
#include <QSignalSpy>

#include <cerrno>
#include <csignal>
#include <cstring>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// Ends the test program if a command hangs, instead of waiting for the test
// driver's timeout.
struct Watchdog {
    explicit Watchdog(unsigned seconds) { alarm(seconds); }
    ~Watchdog() { alarm(0); }
};

QByteArray millionGraphs()
{
    QByteArray text = "1000000\n";
    text.reserve(24'000'000);
    for (int k = 1; k <= 1'000'000; ++k) {
        if (k > 1)
            text += "* " + QByteArray::number(k - 1) + '\n';
        text += 'G' + QByteArray::number(k) + (k % 2 == 1 ? " 1\n0\n" : " 2\n2 0 1 0\n");
    }
    return text;
}

bool writeBytes(const QString& path, const QByteArray& bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace

class WindowRobustnessTest : public QObject {
    Q_OBJECT

private slots:
    void pipeAsALibraryGivesAnEmptySlot();
    void millionGraphLibraryFillsTheList();
    void failedSaveKeepsTheLibrary();
    void reportOfTwoHundredThousandSubstitutionsIsShown();
    void aRunCutShortByTheDiskKeepsWholeLines();
};

void WindowRobustnessTest::pipeAsALibraryGivesAnEmptySlot()
{
    WindowFixture f;
    const QString pipe = f.workFolder() + "pipe.drg";
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    const Watchdog watchdog(30);
    f.openLibrary(pipe);
    QCOMPARE(f.labelText("lbNumber1"), QStringLiteral("Number of graphs: 0"));
    QCOMPARE(f.contents(1)->model()->rowCount(), 0);
    QVERIFY(f.dialogs.messages.isEmpty());
}

void WindowRobustnessTest::millionGraphLibraryFillsTheList()
{
    WindowFixture f;
    const QString path = f.workFolder() + "million.drg";
    QVERIFY(writeBytes(path, millionGraphs()));
    f.openLibrary(path);
    QCOMPARE(f.labelText("lbNumber1"), QStringLiteral("Number of graphs: 1000000"));
    QCOMPARE(f.contents(1)->model()->rowCount(), 1'000'000);
    QCOMPARE(f.cell(1, 999'999, 0), QStringLiteral("G1000000"));
    f.selectRow(1, 999'999);
    f.choose(1);
    QCOMPARE(f.labelText("lbSize1"), QStringLiteral("Size of the graph: 2"));
}

void WindowRobustnessTest::failedSaveKeepsTheLibrary()
{
    WindowFixture f;
    const QString path = f.workFolder() + "library.drg";
    const QByteArray old = "1\r\nA 1\r\n0\r\n";
    QVERIFY(writeBytes(path, old));
    f.dialogs.files.append(path);
    f.trigger("miEdLib");
    auto* editor = f.find<qm::ui::TextEditor>("mmEditor");
    QTest::keyClick(editor, 'x');
    editor->insertPlainText(QString(4000, u'x'));

    // A disk that fills during the save: writes beyond a few bytes fail.
    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const rlimit limit{1000, saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    f.trigger("miSave");
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.enabled("miSave"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), old);
}

// A Point pattern into a chain of 200,000 vertices writes a line per vertex;
// the Report tab shows them all.
void WindowRobustnessTest::reportOfTwoHundredThousandSubstitutionsIsShown()
{
    WindowFixture f;
    const QString path = f.workFolder() + "point-and-chain.drg";
    constexpr int n = 200'000;
    QByteArray text = "2\nP 1\n0\n* 1\nC " + QByteArray::number(n) + "\n2 0 ";
    for (int v = 2; v < n; ++v)
        text += QByteArray::number(v - 1) + ' ' + QByteArray::number(v + 1) + " 0 ";
    text += QByteArray::number(n - 1) + " 0\n";
    QVERIFY(writeBytes(path, text));
    f.openLibrary(path);
    f.openLibrary(path);
    f.pick(1, "P");
    f.pick(2, "C");
    f.trigger("miG1_G2");
    QVERIFY(f.dialogs.messages.isEmpty());
    const QString report = f.reportText();
    QVERIFY(report.count(u'\n') > n + n / 10);
    QVERIFY(report.contains(QStringLiteral("   200000 Substitutions found.")));
}

QByteArray fileBytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<cannot read>");
}

// A disk that fills during a run (a file-size limit in the middle of a
// line): the report keeps the lines written whole, the window says lines
// are missing, and the next run appends a whole section.
void WindowRobustnessTest::aRunCutShortByTheDiskKeepsWholeLines()
{
    WindowFixture f;
    f.loadPair("Tree6", "Tree6");
    const QString report = f.workFolder() + "report.rep";
    f.trigger("miG1_G2");
    const QByteArray whole = fileBytes(report);
    QVERIFY(QFile::remove(report));
    // Inside the head, which two runs write alike, and inside a line there,
    // wherever the checkout is (the library's path is in the head).
    qsizetype room = 300;
    if (whole.mid(room - 2, 2) == "\r\n")
        ++room;
    QVERIFY(whole.size() > room && whole.mid(room - 2, 2) != "\r\n");
    const QByteArray kept = whole.left(whole.lastIndexOf("\r\n", room - 2) + 2);

    std::signal(SIGXFSZ, SIG_IGN);
    rlimit saved{};
    getrlimit(RLIMIT_FSIZE, &saved);
    const rlimit limit{static_cast<rlim_t>(room), saved.rlim_max};
    setrlimit(RLIMIT_FSIZE, &limit);
    f.dialogs.messages.clear();
    f.trigger("miG1_G2");
    setrlimit(RLIMIT_FSIZE, &saved);

    QCOMPARE(fileBytes(report), kept);
    QCOMPARE(f.dialogs.messages.size(), 1);
    QCOMPARE(f.dialogs.messages.constFirst().text,
             "The report \"" + report + "\" could not be written; the lines of this run are missing from it. "
                 + QString::fromLocal8Bit(std::strerror(EFBIG)));

    f.trigger("miG1_G2");
    const QByteArray appended = fileBytes(report);
    QVERIFY(appended.startsWith(kept + "\r\n[New Section]\r\n"));
    QVERIFY(appended.endsWith("[End of Section]\r\n"));
    QCOMPARE(appended.size(), kept.size() + whole.size());
}

QM_UI_TEST_MAIN(WindowRobustnessTest)
#include "window_robustness_test.moc"
