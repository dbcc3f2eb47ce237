// A comparison run in the window: Stop, the commands during a run, closing
// the window during a run.
#include "run_label.h"
#include "text_editor.h"
#include "window_fixture.h"

#include "adjacency.h"

#include <QElapsedTimer>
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
    void closingDuringARunAsksAboutEditsFirst_data();
    void closingDuringARunAsksAboutEditsFirst();
    void theRunsProgressIsShownBesideTheStatus();
    void theRunLabelsForms();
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

// A path of `hubs` vertices, each with `legs` paths of two vertices hanging
// from it: every hub is a target root with substitutions of its own.
test_trees::Adjacency comb(int hubs, int legs)
{
    const int perHub = 1 + 2 * legs;
    test_trees::Adjacency tree(static_cast<std::size_t>(hubs * perHub));
    const auto join = [&](int a, int b) {
        tree[static_cast<std::size_t>(a - 1)].push_back(b);
        tree[static_cast<std::size_t>(b - 1)].push_back(a);
    };
    for (int hub = 0; hub < hubs; ++hub) {
        const int centre = 1 + hub * perHub;
        if (hub > 0)
            join(centre - perHub, centre);
        for (int leg = 0; leg < legs; ++leg) {
            join(centre, centre + 1 + 2 * leg);
            join(centre + 1 + 2 * leg, centre + 2 + 2 * leg);
        }
    }
    return tree;
}

// Three legs into 250 legs: 250 * 249 * 248 = 15,438,000 substitutions by
// the general method, far more than a stopped run gets to write (a second or
// more, found on one thread: they all hang from one root).
constexpr qint64 allSubstitutions = 250 * 249 * 248;

QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot read %1>").arg(path);
    return QString::fromUtf8(file.readAll());
}

// Both slots hold the spiders (or the comb of 3,000 hubs of 10 legs, which
// gives all its roots but one substitutions); G1<G2 runs until the status
// bar shows the search, then `during` acts while the run goes on.
void runSpiders(WindowFixture& f, const std::function<void()>& during, const QString& target = "Spider501")
{
    const QString library = f.workFolder() + "spiders.drg";
    {
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QByteArray::fromStdString(test_trees::libraryText(
            {{"Spider7", spider(3)}, {"Spider501", spider(250)}, {"Comb", comb(1500, 24)}})));
    }
    f.openLibrary(library);
    f.openLibrary(library);
    f.pick(1, "Spider7");
    f.pick(2, target);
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

void RunTest::closingDuringARunAsksAboutEditsFirst_data()
{
    QTest::addColumn<int>("answer");
    QTest::newRow("Save") << int(qm::ui::SaveAnswer::Save);
    QTest::newRow("Discard") << int(qm::ui::SaveAnswer::Discard);
    QTest::newRow("Cancel") << int(qm::ui::SaveAnswer::Cancel);
}

// Asked with the run going on: Cancel leaves the run, the window and the
// edits as they were; Save or Discard then stop the run, whose section is
// closed, and the window closes once it has ended.
void RunTest::closingDuringARunAsksAboutEditsFirst()
{
    QFETCH(int, answer);
    const auto said = static_cast<qm::ui::SaveAnswer>(answer);
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QString library = f.workFolder() + "edited.drg";
    const QByteArray original = "1\r\nPath2 2\r\n2 0\r\n1 0\r\n";
    {
        QFile file(library);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    f.dialogs.files << library;
    f.trigger("miEdLib");
    auto* editor = f.find<qm::ui::TextEditor>("mmEditor");
    QTest::keyClicks(editor, "9");
    f.dialogs.saveAnswers.push_back(said);
    bool goingOnAfterCancel = false;
    runSpiders(f, [&] {
        f.window->close();
        QVERIFY(f.window->isVisible()); // not before the run has ended
        if (said == qm::ui::SaveAnswer::Cancel)
            QTimer::singleShot(200, [&] {
                goingOnAfterCancel = f.action("miStop")->isVisible();
                f.trigger("miStop");
            });
    });
    QCOMPARE(f.dialogs.saveQuestions.size(), 1);
    expectStoppedSection(fileText(f.workFolder() + "report.rep"));
    if (said == qm::ui::SaveAnswer::Cancel) {
        QVERIFY(goingOnAfterCancel);
        QVERIFY(f.window->isVisible());
        QCOMPARE(editor->toPlainText(), QStringLiteral("91\nPath2 2\n2 0\n1 0\n"));
        QVERIFY(f.enabled("miSave"));
        QVERIFY(!editor->isReadOnly());
        QCOMPARE(f.labelText("lbChosen2"), QStringLiteral("Chosen graph: Spider501"));
        // Asked again on the next close.
        f.dialogs.saveAnswers.push_back(qm::ui::SaveAnswer::Cancel);
        f.window->close();
        QCOMPARE(f.dialogs.saveQuestions.size(), 2);
        QVERIFY(f.window->isVisible());
    } else {
        QVERIFY(!f.window->isVisible());
        QCOMPARE(f.workspace.graph(2).vertexCount, 0);
    }
    QCOMPARE(fileText(library).toUtf8(), said == qm::ui::SaveAnswer::Save ? "9" + original : original);
}

// The substitutions so far, the target root reached and the time, while the
// status text keeps its own words: all three at the opening width beside
// the search's status, every word in the tool tip; the progress bar goes by
// the roots done.
void RunTest::theRunsProgressIsShownBesideTheStatus()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    QCOMPARE(f.window->width(), 649);
    auto* progress = f.find<QLabel>("lbRun");
    auto* bar = f.find<QProgressBar>("pbProgress");
    QVERIFY(!progress->isVisible());
    QString shown, tip, status;
    bool visible = false;
    QRect label, stop, barPlace;
    int barValue = 0, barMaximum = 0;
    runSpiders(
        f,
        [&] {
            // Once the search has done some roots (soon, but later under a
            // sanitizer): the run goes on meanwhile.
            auto* look = new QTimer(f.window.get());
            QElapsedTimer since;
            since.start();
            QObject::connect(look, &QTimer::timeout, [&, look, since] {
                if (bar->value() == 0 && since.elapsed() < 60'000)
                    return;
                look->deleteLater();
                visible = progress->isVisible();
                shown = progress->text();
                tip = progress->toolTip();
                status = f.find<QStatusBar>("sbBar")->currentMessage();
                label = QRect(progress->mapTo(f.window.get(), QPoint()), progress->size());
                stop = QRect(f.find<QPushButton>("bStop")->mapTo(f.window.get(), QPoint()),
                             f.find<QPushButton>("bStop")->size());
                barPlace = QRect(bar->mapTo(f.window.get(), QPoint()), bar->size());
                barValue = bar->value();
                barMaximum = bar->maximum();
                f.trigger("miStop");
            });
            look->start(50);
        },
        "Comb");
    QVERIFY(visible);
    // The comb's roots come and go by the thousand: the status is one of
    // their steps', whole.
    QVERIFY2(QStringList({"Comparing trees...", "Ready to work.", "Preparing Parent-Jars Matrix for Tree2...",
                          "Preparing Possible Substitution Lists..."})
                 .contains(status),
             qPrintable(status));
    const QString count = "[1-9]\\d{0,2}(,\\d{3})*";
    QVERIFY2(QRegularExpression(QString::fromUtf8("^%1 substitutions · target root %1 of 73,500 · \\d+:\\d\\d:\\d\\d$").arg(count))
                 .match(tip)
                 .hasMatch(),
             qPrintable(tip));
    QVERIFY2(QRegularExpression(QString::fromUtf8("^%1 .*· .*%1.* · (\\d+:)?\\d?\\d:\\d\\d$").arg(count)).match(shown).hasMatch(),
             qPrintable(shown));
    QVERIFY(QFontMetrics(progress->font()).horizontalAdvance(shown) <= label.width());
    QVERIFY(label.right() < stop.left());
    const QFontMetrics statusFont(f.find<QStatusBar>("sbBar")->font());
    QVERIFY(label.left() > statusFont.horizontalAdvance("Comparing trees..."));
    QVERIFY(stop.right() < barPlace.left());
    QVERIFY(barPlace.right() < f.window->width());
    QCOMPARE(barMaximum, 73'500);
    QVERIFY2(barValue > 0 && barValue < barMaximum, qPrintable(QString::number(barValue)));
    QVERIFY(!progress->isVisible());

    // The largest figures still fit the label's room: from the search's
    // status to Stop (the label itself is as wide as what it shows, which
    // depends on how far the run has got).
    const QFontMetrics labelFont(progress->font());
    const int searchEnd = 8 + labelFont.horizontalAdvance("Comparing trees...") + 2 * labelFont.horizontalAdvance(' ');
    const qm::ui::RunFigures largest{12'345'678'901, 999'999, 1'000'000, 10 * 3600 * 1000};
    QCOMPARE(qm::ui::runLabelFitting(largest, labelFont, label.right() + 1 - searchEnd),
             QString::fromUtf8("12,345,678,901 · 999,999 · 10:00:00"));
}

// Each form keeps the three figures, grouped by thousands in the C locale
// too; none fits, the shortest is cut.
void RunTest::theRunLabelsForms()
{
    const qm::ui::RunFigures figures{2'309'255, 230'274, 1'000'000, 83'000};
    QCOMPARE(qm::ui::runLabelForms(figures),
             QStringList({QString::fromUtf8("2,309,255 substitutions · target root 230,274 of 1,000,000 · 0:01:23"),
                          QString::fromUtf8("2,309,255 subst. · root 230,274/1,000,000 · 0:01:23"),
                          QString::fromUtf8("2,309,255 subst. · root 230,274/1,000,000 · 1:23"),
                          QString::fromUtf8("2,309,255 · root 230,274/1,000,000 · 1:23"),
                          QString::fromUtf8("2,309,255 · root 230,274 · 1:23"),
                          QString::fromUtf8("2,309,255 · 230,274 · 1:23")}));
    QCOMPARE(qm::ui::runLabelForms({1, 0, 0, 3'725'000}),
             QStringList({QString::fromUtf8("1 substitution · 1:02:05"), QString::fromUtf8("1 subst. · 1:02:05"),
                          QString::fromUtf8("1 · 1:02:05")}));
    const QFontMetrics metrics(QApplication::font());
    const QString shortest = qm::ui::runLabelForms(figures).constLast();
    QCOMPARE(qm::ui::runLabelFitting(figures, metrics, metrics.horizontalAdvance(shortest)), shortest);
    QCOMPARE(qm::ui::runLabelFitting(figures, metrics, 100000), qm::ui::runLabelForms(figures).constFirst());
    QVERIFY(qm::ui::runLabelFitting(figures, metrics, 40).endsWith(QChar(0x2026)));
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
