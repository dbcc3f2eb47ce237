// The main window at start-up and the Tree Launcher's slot commands.
#include "root_list.h"
#include "tree_picture.h"
#include "window_fixture.h"

#include <QComboBox>
#include <QMenu>
#include <QWheelEvent>
#include <QProgressBar>
#include <QScrollBar>
#include <QScreen>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>

class LauncherTest : public QObject {
    Q_OBJECT
private slots:
    void startUp();
    void aBiggerWindowGivesTheRoomToTheViews();
    void menu_data();
    void menu();
    void openDialog();
    void otherFormats_data();
    void otherFormats();
    void hints();
    void slotCommands_data();
    void slotCommands();
    void overstatedCount_data();
    void overstatedCount();
    void longPathsAreElided();
    void rootListFindsAsTheEntriesWould();
    void rootListScrollsThroughAMillion();
    void controlsShowTheFocus();
    void submenuShortcutsStartNothing();
    void about();
    void terminationClosesAfterTheCommand();
};

void LauncherTest::startUp()
{
    WindowFixture f;
    QCOMPARE(f.window->objectName(), QStringLiteral("fmMain"));
    QCOMPARE(f.window->windowTitle(), QStringLiteral("Quillmore"));
    QCOMPARE(f.window->size(), f.window->minimumSize());
    QVERIFY(f.window->windowFlags() & Qt::WindowMaximizeButtonHint);
    QVERIFY(f.window->windowFlags() & Qt::WindowMinimizeButtonHint);
    auto* pages = f.find<QTabWidget>(QStringLiteral("pcPages"));
    QCOMPARE(pages->size(), QSize(649, 433));
    QCOMPARE(f.find<QStatusBar>(QStringLiteral("sbBar"))->height(), 20);
    QCOMPARE(f.find<QStatusBar>(QStringLiteral("sbBar"))->currentMessage(), QStringLiteral("Ready to work"));
    QCOMPARE(pages->currentIndex(), 1);
    const QStringList tabs = {QString(14, u' ') + "Tree Launcher" + QString(12, u' '),
                              QString(20, u' ') + "Report" + QString(19, u' '),
                              QString(18, u' ') + "Editor" + QString(18, u' '),
                              QString(18, u' ') + "Demo" + QString(24, u' ')};
    for (int i = 0; i < 4; ++i) {
        QCOMPARE(pages->tabText(i), tabs[i]);
        QVERIFY2(pages->tabBar()->tabRect(i).right() < 649, qPrintable(QString::number(i)));
    }
    QCOMPARE(pages->widget(0)->objectName(), QStringLiteral("tsLaunch"));
    QCOMPARE(pages->widget(3)->objectName(), QStringLiteral("tsDemo"));

    QCOMPARE(f.workFolder(), QDir::currentPath() + u'/');
    QCOMPARE(f.workspace.pictureRect.right, 1000);
    QCOMPARE(f.workspace.pictureRect.bottom, 1000);
    QCOMPARE(f.labelText("lbLib1"), QStringLiteral("None..."));
    QCOMPARE(f.labelText("lbLib2"), QStringLiteral("None ..."));
    QCOMPARE(f.labelText("lbChosen2"), QStringLiteral("Chosen graph: None..."));
    QCOMPARE(f.labelText("lbRepPath"), QStringLiteral("Report Path: "));
    QCOMPARE(f.labelText("lbEdLib"), QStringLiteral("Library Path: None..."));
    QCOMPARE(f.find<QGroupBox>(QStringLiteral("gbGroup2"))->geometry(), QRect(4, 202, 633, 195));
    for (int slot : {1, 2}) { // the group's frame runs above the chosen label, not through it
        auto* group = f.find<QGroupBox>(QStringLiteral("gbGroup%1").arg(slot));
        const QRect label = f.find<QLabel>(QStringLiteral("lbChosen%1").arg(slot))->geometry();
        const QImage picture = group->grab().toImage();
        const int x = label.right() + 5;
        for (int y = label.top(); y <= label.bottom(); ++y)
            QVERIFY2(picture.pixel(x, y) == picture.pixel(x, label.top()), qPrintable(group->title()));
    }
    QCOMPARE(f.find<QWidget>(QStringLiteral("sbTree1"))->geometry(), QRect(310, 45, 318, 140));
    QCOMPARE(f.find<qm::ui::TreeBox>(QStringLiteral("sbTree2"))->range(), QSize(1000, 1000));
    QCOMPARE(f.find<QWidget>(QStringLiteral("imView2")), f.find<qm::ui::TreeBox>(QStringLiteral("sbTree2"))->viewport());

    auto* progress = f.find<QProgressBar>(QStringLiteral("pbProgress"));
    QCOMPARE(progress->maximum(), 100);
    QCOMPARE(progress->toolTip(), QStringLiteral("Progress..."));
    auto* contents = f.contents(1);
    QCOMPARE(contents->model()->headerData(0, Qt::Horizontal).toString(), QStringLiteral("Name"));
    QCOMPARE(contents->model()->headerData(1, Qt::Horizontal).toString(), QStringLiteral("Size"));
    QCOMPARE(contents->columnWidth(0), 150);
    QCOMPARE(contents->columnWidth(1), 70);

    const QStringList greeting = f.reportText().split(u'\n');
    QCOMPARE(greeting.size(), 19);
    for (int line : {0, 1, 2, 3, 4, 5, 7, 9, 11, 13, 15, 16, 18})
        QVERIFY2(greeting[line].isEmpty(), qPrintable(QString::number(line)));
    QVERIFY(greeting[17].startsWith(QString(40, u' ')));
}

// Maximised or resized, the window keeps its start-up layout and gives the
// extra room to the lists, the pictures, the report and the editor; it never
// gets smaller than at start-up.
void LauncherTest::aBiggerWindowGivesTheRoomToTheViews()
{
    WindowFixture f;
    f.window->show();
    QVERIFY(QTest::qWaitForWindowExposed(f.window.get()));
    const QSize least = f.window->size();
    auto* pages = f.find<QTabWidget>("pcPages");
    const auto geometries = [&] {
        pages->setCurrentIndex(0);
        QList<QRect> all;
        for (const char* name : {"gbGroup1", "gbGroup2", "lvContents1", "lvContents2", "sbTree1", "sbTree2",
                                 "bChoose1", "cbRoot2", "lbTrType1", "pbProgress", "bStop"})
            all << f.find<QWidget>(name)->geometry();
        for (int page : {1, 2}) {
            pages->setCurrentIndex(page);
            all << f.find<QWidget>(page == 1 ? "reReport" : "mmEditor")->geometry();
        }
        return all;
    };
    const QList<QRect> before = geometries();

    f.window->resize(least + QSize(300, 201));
    QTRY_COMPARE(pages->size(), QSize(649 + 300, 433 + 201));
    const QList<QRect> after = geometries();
    const QSize grown[] = {{300, 100}, {300, 101}, {0, 100}, {0, 101}, {300, 100}, {300, 101},
                           {0, 0},     {0, 0},     {0, 0},   {0, 0},   {0, 0},     {300, 201}, {300, 201}};
    for (int k = 0; k < before.size(); ++k)
        QCOMPARE(after[k].size() - before[k].size(), grown[k]);
    QCOMPARE(after[1].top() - before[1].top(), 100); // the second group below the first
    QCOMPARE(after[9].left() - before[9].left(), 300); // over the bar's right end
    QCOMPARE(after[10].left() - before[10].left(), 300);
    QCOMPARE(after[11].top(), before[11].top());

    f.window->resize(300, 200);
    QTRY_COMPARE(f.window->size(), least);
    QCOMPARE(geometries(), before);
}

void LauncherTest::menu_data()
{
    QTest::addColumn<QString>("item");
    QTest::addColumn<QString>("caption");
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<bool>("enabled");
    QTest::newRow("File") << "miFile" << "&File" << "Ctrl+F" << true;
    QTest::newRow("Open") << "miOpen" << "&Open  " << "Ctrl+O" << true;
    QTest::newRow("Library") << "miOpLib" << "&Library..." << "" << true;
    QTest::newRow("Report") << "miOpRep" << "&Report..." << "" << true;
    QTest::newRow("Demo File") << "miOpDem" << "&Demo File..." << "" << false;
    QTest::newRow("New Library") << "miNew" << "&New Library" << "Ctrl+N" << false;
    QTest::newRow("Save Library") << "miSave" << "Save Library ..." << "Ctrl+S" << false;
    QTest::newRow("Edit Library") << "miEdLib" << "&Edit Library..." << "" << true;
    QTest::newRow("Exit") << "miExit" << "&Exit" << "Ctrl+E" << true;
    QTest::newRow("Tools") << "miTools" << "&Tools" << "" << true;
    QTest::newRow("Run Compare") << "miRunComp" << "&Run Compare" << "" << false;
    QTest::newRow("G1<G2") << "miG1_G2" << "G&1<G2" << "" << false;
    QTest::newRow("G1>G2") << "miG2_G1" << "G1>G&2" << "" << false;
    QTest::newRow("Help") << "miHelp" << "&Help" << "" << true;
    QTest::newRow("About") << "miAbout" << "&About" << "Ctrl+A" << true;
}

void LauncherTest::menu()
{
    QFETCH(QString, item);
    QFETCH(QString, caption);
    QFETCH(QString, shortcut);
    QFETCH(bool, enabled);
    WindowFixture f;
    QAction* action = f.action(item);
    QVERIFY(action);
    QCOMPARE(action->text(), caption);
    QCOMPARE(action->shortcut().toString(QKeySequence::PortableText), shortcut);
    QCOMPARE(action->isEnabled(), enabled);
}

void LauncherTest::openDialog()
{
    WindowFixture f;
    QVERIFY(QDir(f.workFolder()).mkdir("data"));
    f.openLibrary(QString());
    QCOMPARE(f.dialogs.fileRequests.size(), 1);
    const auto& request = f.dialogs.fileRequests.constFirst();
    QCOMPARE(request.title, QStringLiteral("Open Library"));
    QCOMPARE(request.filter, QStringLiteral("Graph Library (*.drg);graph6 (*.g6);sparse6 (*.s6);Edge List (*.txt "
                                            "*.el);All Graph Files (*.drg *.g6 *.s6 *.txt *.el)"));
    QCOMPARE(request.folder + u'/', f.workFolder() + "data/");
    QCOMPARE(request.extension, QStringLiteral("drg"));
}

void LauncherTest::otherFormats_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<QStringList>("rows"); // name and size
    QTest::addColumn<int>("chosen");
    QTest::addColumn<QString>("type");

    // nauty-gentreeg 5: the trees of 5 vertices, in both of nauty's formats.
    const QStringList trees5{"G1 5", "G2 5", "G3 5"};
    QTest::newRow("graph6") << "trees5.g6" << trees5 << 2 << "Chain";
    QTest::newRow("sparse6") << "trees5.s6" << trees5 << 3 << "Star";
    QTest::newRow("edge list") << "two_trees.el" << QStringList{"G1 3", "G2 4"} << 2 << "Star";
}

// A library of another format opens into the slot as convert reads it, its
// graphs named as convert names them, and its trees are chosen as any.
void LauncherTest::otherFormats()
{
    QFETCH(QString, file);
    QFETCH(QStringList, rows);
    QFETCH(int, chosen);
    QFETCH(QString, type);
    WindowFixture f;
    f.openLibrary(fixture(file));
    QCOMPARE(f.dialogs.messageTexts(), QStringList());
    QCOMPARE(f.labelText("lbNumber1"), QStringLiteral("Number of graphs: %1").arg(rows.size()));
    QStringList shown;
    for (int row = 0; row < f.contents(1)->model()->rowCount(); ++row)
        shown << f.cell(1, row, 0) + u' ' + f.cell(1, row, 1);
    QCOMPARE(shown, rows);
    f.selectRow(1, chosen - 1);
    f.choose(1);
    QCOMPARE(static_cast<int>(f.workspace.state(1)), 1);
    QCOMPARE(f.labelText("lbChosen1"), QStringLiteral("Chosen graph: G%1").arg(chosen));
    QCOMPARE(f.labelText("lbTrType1"), "Type: " + type);

    // A malformed line is told with the file and the line, and the slot gets
    // no graphs.
    f.clear(1);
    f.openLibrary(fixture("malformed.g6"));
    const QStringList told = f.dialogs.messageTexts();
    QCOMPARE(told.size(), 1);
    QVERIFY2(told.constFirst().contains("malformed.g6:2:"), qPrintable(told.constFirst()));
    QCOMPARE(f.labelText("lbNumber1"), QStringLiteral("Number of graphs: 0"));
}

void LauncherTest::hints()
{
    WindowFixture f;
    auto* status = f.find<QStatusBar>(QStringLiteral("sbBar"));
    QEvent enter(QEvent::Enter);
    // No hint so far: a control without one leaves the text as it is.
    QCoreApplication::sendEvent(f.find<QWidget>(QStringLiteral("lbPath1")), &enter);
    QCOMPARE(status->currentMessage(), QStringLiteral("Ready to work"));
    f.openLibrary(fixture("trees.drg"));
    QCOMPARE(status->currentMessage(), QStringLiteral("Ready to work."));
    QCoreApplication::sendEvent(f.find<QWidget>(QStringLiteral("pbProgress")), &enter);
    QCOMPARE(status->currentMessage(), QStringLiteral("Progress..."));
    QCoreApplication::sendEvent(f.find<QWidget>(QStringLiteral("lbPath1")), &enter);
    QCOMPARE(status->currentMessage(), QString());
    f.openLibrary(fixture("trees.drg"));
    QCoreApplication::sendEvent(f.find<QWidget>(QStringLiteral("lbPath2")), &enter);
    QCOMPARE(status->currentMessage(), QStringLiteral("Ready to work."));
}

// Steps: "open FILE" (or "open cancel"), "select K NAME", "deselect K",
// "click-empty K" (a click in the list below its rows),
// "choose K", "pick K NAME" (select and choose), "root K R", "clear K".
// Checks: "NAME on|off" (enabled), "NAME=TEXT" (label caption), "NAME#N"
// (rows of a list or root list), "NAME@TEXT" (current root or page),
// "graphStateK=N", "messages=A|B" (message box texts shown, in order).
void LauncherTest::slotCommands_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QStringList>("checks");
    const QString open = QStringLiteral("open trees.drg");
    const QStringList both = {open, open};

    QTest::newRow("open fills the first free slot")
        << QStringList{open}
        << QStringList{"lbLib1=$trees", "lbNumber1=Number of graphs: 10", "lvContents1#10", "bClear1 on",
                       "bChoose1 on", "cbRoot1 off", "lbLib2=None ...", "bClear2 off", "miOpLib on", "pcPages@0",
                       "graphState1=0"};
    QTest::newRow("second open fills slot 2 and disables Library...")
        << both << QStringList{"lbLib2=$trees", "lvContents2#10", "bClear2 on", "bChoose2 on", "miOpLib off"};
    QTest::newRow("cancelled open changes nothing")
        << QStringList{"open cancel"} << QStringList{"lbLib1=None...", "bClear1 off", "bChoose1 off", "pcPages@1"};
    QTest::newRow("empty library enables Choose")
        << QStringList{"open empty.drg"} << QStringList{"lbNumber1=Number of graphs: 0", "lvContents1#0", "bChoose1 on"};
    QTest::newRow("choose without a selection disables Choose and loads nothing")
        << QStringList{open, "choose 1"}
        << QStringList{"bChoose1 off", "graphState1=0", "lbSize1=Size of the graph: 0", "messages="};
    QTest::newRow("selecting a row enables Choose again")
        << QStringList{open, "choose 1", "select 1 Star5"} << QStringList{"bChoose1 on"};
    QTest::newRow("accepted tree")
        << QStringList{open, "pick 1 Star5"}
        << QStringList{"graphState1=1", "lbSize1=Size of the graph: 5", "lbChosen1=Chosen graph: Star5",
                       "lbTrType1=Type: Star", "cbRoot1 on", "cbRoot1#5", "cbRoot1@1", "miRunComp off", "messages="};
    QTest::newRow("asymmetric graph rejected")
        << QStringList{open, "pick 1 Asym"}
        << QStringList{"graphState1=2", "messages=Assymmetric data in the graph stream.", "cbRoot1 off",
                       "lbSize1=Size of the graph: 0", "lbChosen1=Chosen graph: None...",
                       "lbTrType1=Type: Not Defined..."};
    QTest::newRow("cycle is not a tree")
        << QStringList{open, "pick 1 Triangle"}
        << QStringList{"graphState1=2", "messages=The chosen graph isn't a tree", "cbRoot1 off", "bClear1 on"};
    QTest::newRow("rejection after a tree keeps the old root numbers")
        << QStringList{open, "pick 1 Tree6", "pick 1 Asym"}
        << QStringList{"graphState1=2", "cbRoot1 off", "cbRoot1#6", "lbSize1=Size of the graph: 0"};
    QTest::newRow("choosing again after deselecting keeps the tree")
        << QStringList{open, "pick 1 Star5", "deselect 1", "choose 1"}
        << QStringList{"bChoose1 off", "graphState1=1", "lbChosen1=Chosen graph: Star5", "cbRoot1 on"};
    QTest::newRow("a click below the rows deselects and enables Choose")
        << QStringList{"open short.drg", "pick 1 Star5", "click-empty 1", "choose 1"}
        << QStringList{"bChoose1 off", "graphState1=1", "lbChosen1=Chosen graph: Star5", "cbRoot1 on"};
    QTest::newRow("re-rooting changes only the picture")
        << (both + QStringList{"pick 1 Star5", "pick 2 Chain7", "root 1 2"})
        << QStringList{"cbRoot1@2", "lbTrType1=Type: Star", "lbSize1=Size of the graph: 5", "miRunComp on",
                       "miG1_G2 on", "miG2_G1 off"};
    QTest::newRow("clear empties the slot")
        << (both + QStringList{"pick 2 Star5", "clear 2"})
        << QStringList{"lbLib2=None...", "lbNumber2=Number of graphs: 0", "lvContents2#0", "bClear2 off",
                       "bChoose2 off", "cbRoot2 off", "miOpLib on", "graphState2=0", "lbSize2=Size of the graph: 0",
                       "lbTrType2=Type: Not Defined...", "lbLib1=$trees"};
    QTest::newRow("the freed slot 1 takes the next library")
        << QStringList{open, "open empty.drg", "clear 1", open}
        << QStringList{"lbLib1=$trees", "lbNumber1=Number of graphs: 10", "lbNumber2=Number of graphs: 0",
                       "miOpLib off"};
    QTest::newRow("smaller Graph 1 offers only G1<G2")
        << (both + QStringList{"pick 1 Star5", "pick 2 Chain7"})
        << QStringList{"miRunComp on", "miG1_G2 on", "miG2_G1 off"};
    QTest::newRow("larger Graph 1 offers only G1>G2")
        << (both + QStringList{"pick 1 Chain7", "pick 2 Star5"})
        << QStringList{"miRunComp on", "miG1_G2 off", "miG2_G1 on"};
    QTest::newRow("equal sizes offer both")
        << (both + QStringList{"pick 1 Star5", "pick 2 Chain5"})
        << QStringList{"miRunComp on", "miG1_G2 on", "miG2_G1 on"};
    QTest::newRow("a rejected graph never enables Run Compare")
        << (both + QStringList{"pick 1 Star5", "pick 2 Triangle"}) << QStringList{"miRunComp off"};
    QTest::newRow("unloading disables Run Compare, the items keep their state")
        << (both + QStringList{"pick 1 Star5", "pick 2 Chain7", "pick 2 Asym"})
        << QStringList{"miRunComp off", "miG1_G2 on", "miG2_G1 off", "cbRoot1 on", "cbRoot2 off"};
    QTest::newRow("clearing a slot disables Run Compare")
        << (both + QStringList{"pick 1 Star5", "pick 2 Chain7", "clear 1"})
        << QStringList{"miRunComp off", "cbRoot1 off", "cbRoot2 on", "graphState2=1"};
}

void LauncherTest::slotCommands()
{
    QFETCH(QStringList, steps);
    QFETCH(QStringList, checks);
    WindowFixture f;
    for (const QString& step : steps) {
        const QStringList word = step.split(u' ');
        const int slot = word.value(1).toInt();
        if (word[0] == "open")
            f.openLibrary(word[1] == "cancel" ? QString() : fixture(word[1]));
        else if (word[0] == "select")
            f.select(slot, word[2]);
        else if (word[0] == "deselect")
            f.deselect(slot);
        else if (word[0] == "click-empty") {
            auto* list = f.contents(slot);
            QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, QPoint(100, list->viewport()->height() - 5));
        }
        else if (word[0] == "choose")
            f.choose(slot);
        else if (word[0] == "pick")
            f.pick(slot, word[2]);
        else if (word[0] == "root")
            f.reroot(slot, word[2].toInt());
        else if (word[0] == "clear")
            f.clear(slot);
        else
            QFAIL(qPrintable("unknown step " + step));
    }

    for (QString check : checks) {
        check.replace("$trees", fixture("trees.drg"));
        if (check.startsWith("messages=")) {
            const QString expected = check.mid(9);
            QCOMPARE(f.dialogs.messageTexts(), expected.isEmpty() ? QStringList() : expected.split(u'|'));
        } else if (check.startsWith("graphState")) {
            const int slot = check.mid(10, 1).toInt();
            QCOMPARE(static_cast<int>(f.workspace.state(slot)), check.mid(12).toInt());
        } else if (const auto at = check.indexOf(u'='); at > 0) {
            QCOMPARE(f.labelText(check.left(at)), check.mid(at + 1));
        } else if (const auto hash = check.indexOf(u'#'); hash > 0) {
            const QString name = check.left(hash);
            QObject* object = f.find<QWidget>(name);
            const int rows = qobject_cast<QComboBox*>(object) ? qobject_cast<QComboBox*>(object)->count()
                                                              : qobject_cast<QTreeView*>(object)->model()->rowCount();
            QCOMPARE(rows, check.mid(hash + 1).toInt());
        } else if (const auto cur = check.indexOf(u'@'); cur > 0) {
            const QString name = check.left(cur);
            QString current = name == "pcPages" ? QString::number(f.find<QTabWidget>(name)->currentIndex())
                                                : f.find<QComboBox>(name)->currentText();
            QCOMPARE(current, check.mid(cur + 1));
        } else {
            const QStringList word = check.split(u' ');
            QVERIFY2(word.size() == 2 && (word[1] == "on" || word[1] == "off"), qPrintable(check));
            QVERIFY2(f.enabled(word[0]) == (word[1] == "on"), qPrintable(check));
        }
    }
}

// A count beyond the graphs in the file: the missing entries are listed empty,
// made as the list is scrolled, and choosing one is choosing 0 vertices.
void LauncherTest::overstatedCount_data()
{
    QTest::addColumn<int>("count");
    QTest::addColumn<int>("firstRows");
    QTest::addColumn<bool>("moreAtTheBottom");
    QTest::newRow("three graphs missing") << 5 << 5 << false;
    QTest::newRow("two billion graphs missing") << 2'147'483'647 << 2 + 256 << true;
}

void LauncherTest::overstatedCount()
{
    QFETCH(int, count);
    QFETCH(int, firstRows);
    QFETCH(bool, moreAtTheBottom);
    WindowFixture f;
    f.window->show();
    const QString path = f.workFolder() + "overstated.drg";
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(QByteArray::number(count) + "\nStar5 5\n2 3 4 5 0 1 0 1 0 1 0 1 0\n* 2\nChain5 5\n2 0 1 3 0 2 4 0 3 5 0 4 0\n");
    file.close();
    f.openLibrary(path);
    QCOMPARE(f.labelText("lbNumber1"), "Number of graphs: " + QString::number(count));
    QCOMPARE(f.contents(1)->model()->rowCount(), firstRows);
    QCOMPARE(f.cell(1, 1, 0), QStringLiteral("Chain5"));
    QCOMPARE(f.cell(1, 1, 1), QStringLiteral("5"));
    QCOMPARE(f.cell(1, 2, 0), QString());
    QCOMPARE(f.cell(1, 2, 1), QStringLiteral("0"));
    QCoreApplication::processEvents(); // the list lays its rows out after the command
    QScrollBar* bar = f.contents(1)->verticalScrollBar();
    bar->setValue(bar->maximum());
    const int rows = f.contents(1)->model()->rowCount();
    QCOMPARE(rows > firstRows, moreAtTheBottom);
    QVERIFY(rows < 10'000);

    f.pick(1, "Star5");
    f.selectRow(1, firstRows - 1);
    f.choose(1);
    QCOMPARE(f.dialogs.messageTexts(), (QStringList{"Attention", "The chosen graph isn't a tree"}));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Error in data"));
    QCOMPARE(f.dialogs.messages[1].caption, QStringLiteral("Warning!"));
    QCOMPARE(static_cast<int>(f.workspace.state(1)), 2);
    QCOMPARE(f.workspace.library(1).chosen, firstRows);
    QCOMPARE(f.labelText("lbChosen1"), QStringLiteral("Chosen graph: None..."));
    QCOMPARE(f.workspace.library(1).entries.size(), std::size_t{2});
}

// A path too long for its label shows elided, whole in its tool tip; the
// caption itself stays whole, and a path that fits has no tool tip.
void LauncherTest::longPathsAreElided()
{
    WindowFixture f;
    f.window->show();
    const QString folder = f.workFolder() + "a_folder_with_a_rather_long_name/and_another_one_inside_it/";
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + "two_graphs_with_underscores.drg";
    QVERIFY(QFile::copy(fixture("short.drg"), path));
    QVERIFY(QFile::copy(fixture("short.drg"), "t.drg"));
    f.openLibrary(path);
    f.openLibrary("t.drg");

    auto* lib = f.find<QLabel>("lbLib1");
    QCOMPARE(lib->text(), path);
    QCOMPARE(lib->toolTip(), path);
    QVERIFY(lib->geometry().right() < f.find<QLabel>("lbChosen1")->x());
    QVERIFY(lib->width() < lib->sizeHint().width());
    QCOMPARE(f.labelText("lbLib2"), QStringLiteral("t.drg"));
    QCOMPARE(f.find<QLabel>("lbLib2")->toolTip(), QString());

    f.dialogs.files << path;
    f.trigger("miEdLib");
    auto* edLib = f.find<QLabel>("lbEdLib");
    QCOMPARE(edLib->text(), "Library Path: " + path);
    QCOMPARE(edLib->width(), 640);
    QVERIFY(edLib->height() >= edLib->fontMetrics().height()); // underscores and descenders whole
    QCOMPARE(edLib->toolTip(), edLib->sizeHint().width() > 640 ? edLib->text() : QString());
}

// Finding a vertex by what was typed gives what reading the entries one by
// one gives.
void LauncherTest::rootListFindsAsTheEntriesWould()
{
    qm::ui::RootListModel roots;
    roots.setCount(12345);
    const QStringList typed = {"1", "9", "12", "123", "1234", "12345", "12346", "2", "99", "999", "1000",
                               "0", "01", "-1", "+5", "x", "", "123456"};
    const QList<Qt::MatchFlags> flags = {Qt::MatchStartsWith | Qt::MatchWrap, Qt::MatchStartsWith,
                                         Qt::MatchExactly | Qt::MatchWrap, Qt::MatchFixedString};
    for (const QString& text : typed)
        for (int start : {0, 1, 8, 122, 999, 12344})
            for (Qt::MatchFlags how : flags)
                for (int hits : {1, 3}) {
                    const QModelIndex from = roots.index(start);
                    const auto fast = roots.match(from, Qt::DisplayRole, text, hits, how);
                    const auto literal = roots.QAbstractItemModel::match(from, Qt::DisplayRole, text, hits, how);
                    QVERIFY2(fast == literal, qPrintable(QStringLiteral("%1 from %2, %3 hits, flags %4")
                                                             .arg(text).arg(start).arg(hits).arg(int(how))));
                }
    QCOMPARE(qm::ui::firstNumberWithPrefix(7, 8, 2'000'000'000), 70);
    QCOMPARE(qm::ui::firstNumberWithPrefix(21, 220'000'000, 2'147'483'647), 2'100'000'000);
    QCOMPARE(qm::ui::firstNumberWithPrefix(3, 4, 29), 0);
}

// The popup shows a scroll bar over all the rows, moved by dragging and by
// the wheel, and stays on the screen at its bottom edge.
void LauncherTest::rootListScrollsThroughAMillion()
{
    constexpr int n = 1'000'000;
    QWidget window;
    auto* model = new qm::ui::RootListModel(&window);
    model->setCount(n);
    QComboBox* list = qm::ui::makeRootList(&window, model);
    list->setGeometry(10, 10, 75, list->sizeHint().height());
    const QRect screen = window.screen()->availableGeometry();
    window.setGeometry(screen.left() + 20, screen.bottom() - 60, 200, 50);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    list->showPopup();
    QAbstractItemView* rows = list->view();
    QVERIFY(QTest::qWaitForWindowExposed(rows->window()));
    QScrollBar* bar = rows->verticalScrollBar();
    QVERIFY(bar->isVisible());
    QCOMPARE(bar->maximum() + bar->pageStep(), n);
    QVERIFY(bar->pageStep() >= 8);
    QVERIFY(screen.contains(rows->window()->frameGeometry()));

    bar->setValue(765'431); // a drag of the slider
    QCOMPARE(rows->indexAt(QPoint(2, 2)).row(), 765'431);
    QWheelEvent wheel(QPointF(5, 5), rows->viewport()->mapToGlobal(QPointF(5, 5)), {}, QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(rows->viewport(), &wheel);
    QVERIFY(bar->value() > 765'431);
    list->hidePopup();
}

// The focused push button, list and picture are marked, whichever style
// draws them.
void LauncherTest::controlsShowTheFocus()
{
    WindowFixture f;
    f.window->show();
    f.openLibrary(fixture("trees.drg"));
    f.pick(1, "Star5");
    QVERIFY(QTest::qWaitForWindowActive(f.window.get()));
    auto* choose = f.find<QPushButton>("bChoose1");
    const auto surface = [](QWidget* control) {
        auto* area = qobject_cast<QAbstractScrollArea*>(control);
        return area ? area->viewport() : control;
    };
    for (auto [name, inset] : {std::pair{"bClear1", 4}, {"lvContents1", 1}, {"sbTree1", 1}}) {
        auto* control = f.find<QWidget>(name);
        choose->setFocus(Qt::TabFocusReason);
        const QImage unfocused = surface(control)->grab().toImage();
        control->setFocus(Qt::TabFocusReason);
        QVERIFY(control->hasFocus());
        const QImage focused = surface(control)->grab().toImage();
        QVERIFY2(focused != unfocused, name);
        int dots = 0; // on the dotted frame's left side
        for (int y = inset; y < focused.height() - inset; ++y)
            dots += qGray(focused.pixel(inset, y)) < 128;
        QVERIFY2(dots >= 3, name);
    }
}

void LauncherTest::submenuShortcutsStartNothing()
{
    WindowFixture f;
    f.trigger("miFile");
    f.trigger("miOpen");
    QVERIFY(f.dialogs.fileRequests.isEmpty());
    QVERIFY(f.dialogs.messages.isEmpty());
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
}

void LauncherTest::about()
{
    WindowFixture f;
    f.trigger("miAbout");
    QCOMPARE(f.dialogs.modalsShown, QStringList{"AboutBox"});
    auto* box = f.find<QDialog>("AboutBox");
    QCOMPARE(box->windowTitle(), QStringLiteral("About"));
    QCOMPARE(box->size(), QSize(298, 213));
    QCOMPARE(box->findChild<QLabel*>("ProductName")->text(), QString::fromUtf8("Название: Quillmore"));
    QCOMPARE(box->findChild<QLabel*>("Version")->text(), QString::fromUtf8("Версия: 1.0."));
    const QStringList memo = box->findChild<QPlainTextEdit*>("Memo1")->toPlainText().split(u'\n');
    QCOMPARE(memo.size(), 6);
    QVERIFY(memo[0].isEmpty());
    QCOMPARE(box->font().family(), QStringLiteral("MS Sans Serif"));
    QCOMPARE(box->font().pixelSize(), 11);
    auto* panel = box->findChild<QFrame*>("Panel1");
    QCOMPARE(panel->frameShape(), QFrame::Box); // lowered outside, raised inside
    QCOMPARE(panel->frameShadow(), QFrame::Sunken);
    auto* ok = box->findChild<QPushButton*>("OKButton");
    QVERIFY(ok->isDefault());
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QCOMPARE(box->frameGeometry().center(), box->screen()->availableGeometry().center());
    // Only a close button in its title bar, which closes it as OK does.
    const Qt::WindowFlags flags = box->windowFlags();
    QCOMPARE(flags & Qt::WindowType_Mask, Qt::Dialog);
    QVERIFY(flags & Qt::WindowCloseButtonHint);
    QVERIFY(!(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)));
    QVERIFY(box->close());
    QVERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Accepted));
    box->setResult(QDialog::Rejected);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    ok->click();
    QCOMPARE(box->result(), int(QDialog::Accepted));
    QVERIFY(!box->isVisible());
    // Esc closes it as OK does.
    box->setResult(QDialog::Rejected);
    box->show();
    QVERIFY(QTest::qWaitForWindowExposed(box));
    QTest::keyClick(box, Qt::Key_Escape);
    QVERIFY(!box->isVisible());
    QCOMPARE(box->result(), int(QDialog::Accepted));
}

void LauncherTest::terminationClosesAfterTheCommand()
{
    WindowFixture f;
    f.window->show();
    f.openLibrary(fixture("trees.drg"));
    QVERIFY(f.window->isVisible());
    f.window->requestTermination();
    f.openLibrary(QString());
    QVERIFY(!f.window->isVisible());
    QVERIFY(f.workspace.library(1).entries.empty());
}

QM_UI_TEST_MAIN(LauncherTest)
#include "launcher_test.moc"
