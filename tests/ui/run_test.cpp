// A comparison run in the window: Stop, the commands during a run, closing
// the window during a run.
#include "window_fixture.h"

#include "adjacency.h"

#include <QProgressBar>
#include <QRegularExpression>
#include <QTabWidget>

#include <functional>

class RunTest : public QObject {
    Q_OBJECT
private slots:
    void stopEndsTheRunWithAClosedSection_data();
    void stopEndsTheRunWithAClosedSection();
    void onlyStopIsAvailableDuringARun();
    void closingDuringARunStopsItFirst();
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

// Three legs into 150 legs: 150 * 149 * 148 = 3,307,800 substitutions by the
// general method, far more than a stopped run gets to write.
constexpr qint64 allSubstitutions = 3'307'800;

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
        file.write("2\nSpider7 " + QByteArray::fromStdString(test_trees::foText(spider(3))) + "* 1\nSpider301 "
                   + QByteArray::fromStdString(test_trees::foText(spider(150))));
    }
    f.openLibrary(library);
    f.openLibrary(library);
    f.pick(1, "Spider7");
    f.pick(2, "Spider301");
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
        editorReadOnly = f.find<QPlainTextEdit>("mmEditor")->isReadOnly();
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
    QVERIFY(!f.find<QPlainTextEdit>("mmEditor")->isReadOnly());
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

QM_UI_TEST_MAIN(RunTest)
#include "run_test.moc"
