// A comparison run in the window: Stop, the commands during a run, closing
// the window during a run.
#include "text_editor.h"
#include "window_fixture.h"

#include "adjacency.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QTimer>
#include <QTabWidget>

#include <functional>

class RunTest : public QObject {
    Q_OBJECT
private slots:
    void stopEndsTheRunWithAClosedSection_data();
    void stopEndsTheRunWithAClosedSection();
    void onlyStopIsAvailableDuringARun();
    void closingDuringARunStopsItFirst();
    void theRunsProgressIsShownBesideTheStatus();
    void aReportTheRunEmptiesIsNotShown_data();
    void aReportTheRunEmptiesIsNotShown();
};

namespace {

// Vertex 1 with `legs` paths of two vertices hanging from it.
test_trees::Adjacency spider(int legs)
{
    test_trees::Adjacency tree(static_cast<std::size_t>(1 + 2 * legs));
    const auto join = [&](int a, int b) {
        tree[static_cast<std::size_t>(a - 1)].push_back(b);
        tree[static_cast<std::size_t>(b - 1)].push_back(a);
    };
    for (int leg = 0; leg < legs; ++leg) {
        join(1, 2 + 2 * leg);
        join(2 + 2 * leg, 3 + 2 * leg);
    }
    return tree;
}

// Three legs into 250 legs: 250 * 249 * 248 = 15,438,000 substitutions by
// the general method, far more than a stopped run gets to write.
constexpr qint64 allSubstitutions = 250 * 249 * 248;

QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot read %1>").arg(path);
    return QString::fromUtf8(file.readAll());
}

// Both slots hold the spiders; G1<G2 runs until the status bar shows the
// search, then `during` acts while the run goes on.
void runSpiders(WindowFixture& f, const std::function<void()>& during)
{
    const QString library = f.workFolder() + "spiders.drg";
    {
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("2\nSpider7 " + QByteArray::fromStdString(test_trees::foText(spider(3))) + "* 1\nSpider501 "
                   + QByteArray::fromStdString(test_trees::foText(spider(250))));
    }
    f.openLibrary(library);
    f.openLibrary(library);
    f.pick(1, "Spider7");
    f.pick(2, "Spider501");
    QVERIFY(f.enabled("miG1_G2"));

    auto* status = f.find<QStatusBar>("sbBar");
    bool acted = false;
    const auto connection = QObject::connect(status, &QStatusBar::messageChanged, [&](const QString& message) {
        if (acted || message != QStringLiteral("Comparing trees..."))
            return;
        acted = true;
        during();
    });
    f.trigger("miG1_G2");
    QObject::disconnect(connection);
    QVERIFY2(acted, "the status bar never showed the search");
}

// The section a stopped run leaves: the stop line, the rule, the count of the
// substitution lines written, the times and the end, each ended by CR LF.
void expectStoppedSection(const QString& report)
{
    const QStringList lines = report.split(QStringLiteral("\r\n"));
    QCOMPARE(lines.filter(QRegularExpression("^ Root of Graph 2: ")), QStringList{" Root of Graph 2: 1"});
    const qsizetype written = lines.filter(QRegularExpression(R"(^ \d+\)  )")).size();
    QVERIFY(written < allSubstitutions);
    QVERIFY(lines.size() >= 8);
    const QStringList tail = lines.mid(lines.size() - 8);
    QCOMPARE(tail.value(0), QStringLiteral(" Comparing stopped by the user."));
    QCOMPARE(tail.value(1), QString(37, u'_'));
    QCOMPARE(tail.value(2), " " + QString::number(written) + " Substitutions found.");
    QVERIFY(tail.value(3).startsWith(" Comparing started at: "));
    QVERIFY(tail.value(4).startsWith(" Comparing finished at: "));
    QVERIFY(tail.value(5).startsWith(" Time elapsed: "));
    QCOMPARE(tail.value(6), QStringLiteral("[End of Section]"));
    QCOMPARE(tail.value(7), QString()); // the file ends with a line break
}

} // namespace

void RunTest::stopEndsTheRunWithAClosedSection_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Esc") << "Esc";
    QTest::newRow("Stop menu item") << "miStop";
    QTest::newRow("Stop button") << "bStop";
}

void RunTest::stopEndsTheRunWithAClosedSection()
{
    QFETCH(QString, how);
    WindowFixture f;
    f.window->show();
    f.window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    runSpiders(f, [&] {
        if (how == "Esc")
            QTest::keyClick(f.window.get(), Qt::Key_Escape);
        else if (how == "miStop")
            f.trigger("miStop");
        else
            f.find<QPushButton>("bStop")->click();
    });

    const QString report = f.workFolder() + "report.rep";
    expectStoppedSection(fileText(report));
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
    QCOMPARE(f.reportView()->visibleLines().value(1), QStringLiteral("[New Section]"));
    QCOMPARE(f.find<QStatusBar>("sbBar")->currentMessage(), QStringLiteral("Ready to work."));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void RunTest::onlyStopIsAvailableDuringARun()
{
    WindowFixture f;
    const QStringList commands = {"miOpLib", "miOpRep", "miEdLib", "miExit", "miAbout", "miRunComp", "miG1_G2",
                                  "miG2_G1", "lvContents1", "lvContents2", "bClear1", "bClear2", "bChoose1",
                                  "bChoose2", "cbRoot1", "cbRoot2"};
    QStringList during;
    bool editorReadOnly = false, stopOffered = false;
    runSpiders(f, [&] {
        for (const QString& name : commands)
            if (f.enabled(name))
                during << name;
        editorReadOnly = f.find<qm::ui::TextEditor>("mmEditor")->isReadOnly();
        stopOffered = f.action("miStop")->isVisible() && f.action("miStop")->isEnabled()
                      && f.find<QPushButton>("bStop")->isVisibleTo(f.window.get());
        // Disabled commands do nothing: no second run, no cleared slot.
        f.trigger("miG1_G2");
        f.trigger("miOpLib");
        f.clear(1);
        f.trigger("miStop");
    });

    QCOMPARE(during, QStringList());
    QVERIFY(editorReadOnly);
    QVERIFY(stopOffered);
    QCOMPARE(f.dialogs.fileRequests.size(), 2); // the two libraries before the run
    QCOMPARE(fileText(f.workFolder() + "report.rep").count("[New Section]"), 1);
    QCOMPARE(f.labelText("lbChosen1"), QStringLiteral("Chosen graph: Spider7"));

    const QStringList again = {"miOpRep", "miEdLib", "miExit",  "miAbout", "miRunComp",
                               "miG1_G2", "bClear1", "bChoose2", "cbRoot1", "lvContents2"};
    for (const QString& name : again)
        QVERIFY2(f.enabled(name), qPrintable(name));
    QVERIFY(!f.find<qm::ui::TextEditor>("mmEditor")->isReadOnly());
    QVERIFY(!f.action("miStop")->isVisible());
    QVERIFY(!f.find<QPushButton>("bStop")->isVisibleTo(f.window.get()));
}

void RunTest::closingDuringARunStopsItFirst()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    runSpiders(f, [&] {
        f.window->close();
        QVERIFY(f.window->isVisible()); // not before the run has ended
    });
    QVERIFY(!f.window->isVisible());
    expectStoppedSection(fileText(f.workFolder() + "report.rep"));
    // Closed as a window closes: the graphs released.
    QCOMPARE(f.workspace.graph(1).vertexCount, 0);
    QCOMPARE(f.workspace.graph(2).vertexCount, 0);
}

// The substitutions so far, the target root reached and the time, while the
// status text keeps its own words.
void RunTest::theRunsProgressIsShownBesideTheStatus()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    auto* progress = f.find<QLabel>("lbRun");
    QVERIFY(!progress->isVisible());
    QString during;
    bool shown = false;
    QString status;
    runSpiders(f, [&] {
        // A little later: the run goes on meanwhile.
        QTimer::singleShot(300, [&] {
            shown = progress->isVisible();
            during = progress->toolTip();
            status = f.find<QStatusBar>("sbBar")->currentMessage();
            f.trigger("miStop");
        });
    });
    QVERIFY(shown);
    QVERIFY2(QRegularExpression(QString::fromUtf8("^[1-9]\\d* substitutions · target root [1-9]\\d* of 501 · 0:00:0\\d$"))
                 .match(during)
                 .hasMatch(),
             qPrintable(during));
    QCOMPARE(status, QStringLiteral("Comparing trees..."));
    QVERIFY(!progress->isVisible());
}

void RunTest::aReportTheRunEmptiesIsNotShown_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Yes: emptied") << int(qm::MessageAnswer::Yes);
    QTest::newRow("No: appended to") << int(qm::MessageAnswer::No);
}

// Shown in the Report tab and emptied by the run's Yes, the old text gives
// way to a word that the run is writing; appended to, it stays. Either way
// the tab shows the new report after the run.
void RunTest::aReportTheRunEmptiesIsNotShown()
{
    QFETCH(int, answer);
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    runSpiders(f, [&] { f.trigger("miStop"); });
    const QString before = f.reportText();
    QVERIFY(before.contains("[End of Section]"));
    f.dialogs.answers.push_back(static_cast<qm::MessageAnswer>(answer));
    QString during;
    f.trigger("miOpRep"); // cancelled: the tab keeps the report of the first run
    QVERIFY(f.reportView()->shownFile().endsWith("report.rep"));
    auto* status = f.find<QStatusBar>("sbBar");
    bool acted = false;
    const auto connection = QObject::connect(status, &QStatusBar::messageChanged, [&](const QString& message) {
        if (acted || message != QStringLiteral("Comparing trees..."))
            return;
        acted = true;
        // The run writes hundreds of megabytes a second: it is asked to stop
        // at once, and the tab read while it ends.
        QTimer::singleShot(1, [&] {
            f.trigger("miStop");
            during = f.reportText();
        });
    });
    f.trigger("miG1_G2");
    QObject::disconnect(connection);
    QVERIFY(acted);
    if (answer == int(qm::MessageAnswer::Yes))
        QCOMPARE(during, QStringLiteral("A comparison run is writing this report. It is shown here again once the run has ended."));
    else
        QCOMPARE(during, before);
    QCOMPARE(f.reportText().count("[New Section]"), answer == int(qm::MessageAnswer::Yes) ? 1 : 2);
    QCOMPARE(f.reportText(), fileText(f.workFolder() + "report.rep").replace("\r\n", "\n"));
}

QM_UI_TEST_MAIN(RunTest)
#include "run_test.moc"
