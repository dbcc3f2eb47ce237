// The window's command line and the files it opens at start-up; where the
// library dialogs start.
#include "data_folder.h"
#include "startup_files.h"
#include "window_fixture.h"

#include <QProcess>
#include <QScopeGuard>
#include <QTabWidget>

#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

class StartupTest : public QObject {
    Q_OBJECT
private slots:
    void arguments_data();
    void arguments();
    void filesOpenAsTheMenuOpensThem();
    void libraryDialogFolder_data();
    void libraryDialogFolder();
    void withoutADisplay_data();
    void withoutADisplay();
};

void StartupTest::arguments_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QStringList>("libraries");
    QTest::addColumn<QString>("report");
    QTest::addColumn<QStringList>("notOpened");
    QTest::addColumn<QString>("error");
    QTest::newRow("nothing") << QStringList{} << QStringList{} << QString() << QStringList{} << QString();
    QTest::newRow("one library") << QStringList{"a.drg"} << QStringList{"a.drg"} << QString() << QStringList{}
                                 << QString();
    QTest::newRow("two libraries and a report")
        << QStringList{"a.drg", "b.REP", "c"} << QStringList{"a.drg", "c"} << "b.REP" << QStringList{} << QString();
    QTest::newRow("named the long way round") << QStringList{"./x/../a.drg", "/data/b.drg"}
                                              << QStringList{"a.drg", "/data/b.drg"} << QString() << QStringList{}
                                              << QString();
    QTest::newRow("four libraries") << QStringList{"a.drg", "b.drg", "c.drg", "d.drg"}
                                    << QStringList{"a.drg", "b.drg"} << QString() << QStringList{"c.drg", "d.drg"}
                                    << QString();
    QTest::newRow("two reports") << QStringList{"a.rep", "b.rep"} << QStringList{} << "a.rep" << QStringList{"b.rep"}
                                 << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << QStringList{} << QString() << QStringList{}
                                    << "Unknown option 'frobnicate'.";
    QTest::newRow("a file after two dashes") << QStringList{"--", "--odd.drg"} << QStringList{"--odd.drg"} << QString()
                                             << QStringList{} << QString();
}

// Files opened are named by their full paths, as the open dialog names
// them; those not opened as they were given.
void StartupTest::arguments()
{
    QFETCH(QStringList, arguments);
    QFETCH(QStringList, libraries);
    QFETCH(QString, report);
    QFETCH(QStringList, notOpened);
    QFETCH(QString, error);
    arguments.prepend(QStringLiteral("quillmore"));
    const qm::ui::StartupFiles files = qm::ui::startupFiles(arguments);
    QCOMPARE(files.error, error);
    if (!error.isEmpty())
        return;
    const QDir here = QDir::current();
    for (QString& library : libraries)
        library = here.absoluteFilePath(library);
    QCOMPARE(files.libraries, libraries);
    QCOMPARE(files.report.value_or(QString()), report.isEmpty() ? report : here.absoluteFilePath(report));
    QCOMPARE(files.notOpened, notOpened);
}

// Both libraries fill their slots and the report shows in its tab, through
// the menu's commands, and the files left over are named; later file
// dialogs are the real ones again.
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
        files.notOpened = {QStringLiteral("c.drg")};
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
        // Told once the others are open.
        QCOMPARE(scripted.messageTexts(),
                 QStringList{"At most two libraries (one for each slot) and one report are opened at start-up. "
                             "Not opened: c.drg"});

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

void StartupTest::withoutADisplay_data()
{
    const QString noDisplay = "quillmore: No display to open the window on: DISPLAY and WAYLAND_DISPLAY name none "
                              "that answers. The batch command quillmore-cli needs none.\n";
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("silentWayland"); // a Wayland socket nobody answers on
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("told");
    QTest::newRow("a bad option") << QStringList{"--bogus"} << false << 2
                                  << "quillmore: Unknown option 'bogus'.\nTry 'quillmore --help'.\n";
    QTest::newRow("too many files") << QStringList{"a.drg", "b.drg", "c.drg", "r.rep", "s.rep"} << false << 2
                                    << "quillmore: At most two libraries (one for each slot) and one report are "
                                       "opened at start-up. Not opened: c.drg, s.rep\n";
    QTest::newRow("nothing wrong") << QStringList{"a.drg"} << false << 1 << noDisplay;
    QTest::newRow("X asked for") << QStringList{"-platform", "xcb"} << false << 1 << noDisplay;
    QTest::newRow("a silent Wayland") << QStringList{} << true << 1 << noDisplay;
}

// Told on standard error, with Qt's words left out, and never an abort.
void StartupTest::withoutADisplay()
{
    QFETCH(QStringList, arguments);
    QFETCH(bool, silentWayland);
    QFETCH(int, exitCode);
    QFETCH(QString, told);
    QTemporaryDir folder;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), folder.path());
    const int listener = ::socket(AF_UNIX, SOCK_STREAM, 0);
    QVERIFY(listener >= 0);
    const auto closeListener = qScopeGuard([listener] { ::close(listener); });
    if (silentWayland) {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        const QByteArray path = QFile::encodeName(folder.filePath(QStringLiteral("wayland-0")));
        QVERIFY(path.size() < qsizetype(sizeof address.sun_path));
        std::memcpy(address.sun_path, path.constData(), static_cast<std::size_t>(path.size()));
        QCOMPARE(::bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
    }
    QProcess window;
    window.setProcessEnvironment(environment);
    window.setWorkingDirectory(folder.path());
    window.start(QStringLiteral(QM_WINDOW_PROGRAM), arguments);
    QVERIFY(window.waitForFinished(30'000));
    QCOMPARE(window.exitStatus(), QProcess::NormalExit);
    QCOMPARE(QString::fromLocal8Bit(window.readAllStandardError()), told);
    QCOMPARE(window.exitCode(), exitCode);
    QCOMPARE(window.readAllStandardOutput(), QByteArray());
}

QTEST_MAIN(StartupTest)
#include "startup_test.moc"
