// The window's command line and the files it opens at start-up; where the
// library dialogs start.
#include "data_folder.h"
#include "startup_files.h"
#include "window_fixture.h"

#include <QTabWidget>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void filesOpenAsTheMenuOpensThem();
    void libraryDialogFolder_data();
    void libraryDialogFolder();
};

void StartupTest::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("libraries");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QString() << QString();
    QTest::newRow("one library") << QStringList{"a.drg"} << QStringList{"a.drg"} << QString() << QString();
    QTest::newRow("two libraries and a report")
        << QStringList{"a.drg", "b.REP", "c"} << QStringList{"a.drg", "c"} << "b.REP" << QString();
    QTest::newRow("three libraries") << QStringList{"a.drg", "b.drg", "c.drg"} << QStringList{"a.drg", "b.drg", "c.drg"}
                                     << QString() << "at most two libraries, one for each slot, not 3";
    QTest::newRow("two reports") << QStringList{"a.rep", "b.rep"} << QStringList{} << "b.rep"
                                 << "only one report can be shown, not a.rep and b.rep";
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QStringList{} << QString()
                                    << "Unknown option 'frobnicate'.";
    QTest::newRow("a file after two dashes") << QStringList{"--", "--odd.drg"} << QStringList{"--odd.drg"} << QString()
                                             << QString();
}

void StartupTest::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, libraries);
    QFETCH(QString, report);
    QFETCH(QString, error);
    arguments.prepend(QStringLiteral("quillmore"));
    const qm::ui::StartupFiles files = qm::ui::startupFiles(arguments);
    QCOMPARE(files.error, error);
    if (!error.isEmpty())
        return;
    QCOMPARE(files.libraries, libraries);
    QCOMPARE(files.report.value_or(QString()), report);
}

// Both libraries fill their slots and the report shows in its tab, through
// the menu's commands; later file dialogs are the real ones again.
void StartupTest::filesOpenAsTheMenuOpensThem()
{
    QTemporaryDir folder;
    const QString start = QDir::currentPath();
    QDir::setCurrent(folder.path());
    QFile report(folder.filePath(QStringLiteral("seen.rep")));
    QVERIFY(report.open(QIODevice::WriteOnly));
    report.write("\r\n[New Section]\r\n[End of Section]\r\n");
    report.close();
    {
        qm::Workspace workspace;
        ScriptedDialogs scripted;
        qm::ui::PresetDialogs dialogs(scripted);
        qm::ui::MainWindow window(workspace, dialogs);
        qm::ui::StartupFiles files;
        files.libraries = {QStringLiteral(QM_SAMPLE_DATA_DIR "/shapes.drg"),
                           QStringLiteral(QM_SAMPLE_DATA_DIR "/examples.drg")};
        files.report = report.fileName();
        qm::ui::openStartupFiles(window, dialogs, files);

        QVERIFY(workspace.loaded(1));
        QVERIFY(workspace.loaded(2));
        QCOMPARE(QString::fromStdString(workspace.library(1).path), files.libraries[0]);
        QCOMPARE(QString::fromStdString(workspace.library(2).path), files.libraries[1]);
        QCOMPARE(window.findChild<QTreeView*>(QStringLiteral("lvContents1"))->model()->rowCount(),
                 workspace.library(1).count);
        QCOMPARE(window.findChild<QTabWidget*>(QStringLiteral("pcPages"))->currentIndex(), 1);
        QCOMPARE(QString::fromStdString(workspace.reportPath), report.fileName());
        QVERIFY(scripted.fileRequests.isEmpty());
        QVERIFY(scripted.messages.isEmpty());

        window.findChild<QAction*>(QStringLiteral("miOpRep"))->trigger();
        QCOMPARE(scripted.fileRequests.size(), 1);
    }
    QDir::setCurrent(start);
}

void StartupTest::libraryDialogFolder_data()
{
    QTest::addColumn<bool>("projectData");
    QTest::addColumn<bool>("installedData");
    QTest::addColumn<QString>("expected");
    QTest::newRow("the project folder") << true << true << "work/data";
    QTest::newRow("installed") << false << true << "share/quillmore/data";
    QTest::newRow("neither") << false << false << "work/data";
}

void StartupTest::libraryDialogFolder()
{
    QFETCH(bool, projectData);
    QFETCH(bool, installedData);
    QFETCH(QString, expected);
    QTemporaryDir root;
    const QDir top(root.path());
    QVERIFY(top.mkpath(QStringLiteral("bin")));
    QVERIFY(top.mkpath(projectData ? QStringLiteral("work/data") : QStringLiteral("work")));
    if (installedData)
        QVERIFY(top.mkpath(QStringLiteral("share/quillmore/data")));
    const std::string work = QFile::encodeName(top.filePath(QStringLiteral("work")) + u'/').toStdString();
    QCOMPARE(QString::fromStdString(qm::ui::libraryDialogFolder(work, top.filePath(QStringLiteral("bin")))),
             top.filePath(expected));
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
