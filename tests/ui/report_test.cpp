// The compare commands, the Report tab and "&Report...".
#include "window_fixture.h"

#include <QTabWidget>

class ReportTest : public QObject {
    Q_OBJECT
private slots:
    void compareShowsTheReport();
    void secondRun_data();
    void secondRun();
    void otherDirectionNamesGraph2First();
    void openedReportThenRunWritesToTheWorkingFolder();
    void cancelledReportDialogChangesNothing();
    void unreadableReportKeepsTheText();
    void unwritableReportIsToldAfterTheRun();
};

namespace {

QString fileText(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QStringLiteral("<cannot read %1>").arg(path);
    return QString::fromUtf8(file.readAll()).replace("\r\n", "\n");
}

QString reportText(const WindowFixture& f) { return f.reportText(); }

} // namespace

void ReportTest::compareShowsTheReport()
{
    WindowFixture f;
    f.loadPair("Tree6", "Tree6");
    QVERIFY(f.enabled("miG1_G2"));
    f.find<QTabWidget>("pcPages")->setCurrentIndex(0);
    f.trigger("miG1_G2");

    const QString report = f.workFolder() + "report.rep";
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + report);
    QVERIFY(f.dialogs.messages.isEmpty()); // a new file: no overwrite question
    QCOMPARE(reportText(f), fileText(report));
    const QStringList lines = reportText(f).split(u'\n');
    QCOMPARE(lines.value(0), QString());
    QCOMPARE(lines.value(1), QStringLiteral("[New Section]"));
    QVERIFY(lines.contains(" Looking for Embeddings of Tree6 in Tree6..."));
    QVERIFY(lines.contains(" 8 Substitutions found."));
    QCOMPARE(lines.filter("[End of Section]").size(), 1);
    QCOMPARE(f.find<QStatusBar>("sbBar")->currentMessage(), QStringLiteral("Ready to work."));
}

void ReportTest::secondRun_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<int>("sections");
    QTest::newRow("No appends") << int(qm::MessageAnswer::No) << 2;
    QTest::newRow("Yes starts anew") << int(qm::MessageAnswer::Yes) << 1;
}

void ReportTest::secondRun()
{
    QFETCH(int, answer);
    QFETCH(int, sections);
    WindowFixture f;
    f.loadPair("Star5", "Chain7");
    f.trigger("miG1_G2");
    f.dialogs.answers.push_back(static_cast<qm::MessageAnswer>(answer));
    f.trigger("miG1_G2");

    QCOMPARE(f.dialogs.messages.size(), 1);
    const auto& question = f.dialogs.messages.constFirst();
    QCOMPARE(question.text, QStringLiteral("Report already exists. Overwrite it?"));
    QCOMPARE(question.caption, QStringLiteral("Attention"));
    QCOMPARE(question.buttons, qm::MessageButtons::YesNo);
    QCOMPARE(question.icon, qm::MessageIcon::Information);
    const QStringList lines = reportText(f).split(u'\n');
    QCOMPARE(lines.filter("[New Section]").size(), sections);
    QCOMPARE(lines.filter("[End of Section]").size(), sections);
    QCOMPARE(reportText(f), fileText(f.workFolder() + "report.rep"));
}

void ReportTest::otherDirectionNamesGraph2First()
{
    WindowFixture f;
    f.loadPair("Star5", "Chain5");
    QVERIFY(f.enabled("miG2_G1"));
    f.trigger("miG2_G1");
    QVERIFY(reportText(f).split(u'\n').contains(" Looking for Embeddings of Chain5 in Star5..."));
}

void ReportTest::openedReportThenRunWritesToTheWorkingFolder()
{
    WindowFixture f;
    QTemporaryDir elsewhere;
    const QString other = elsewhere.filePath("other.rep");
    {
        QFile file(other);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("\r\n[New Section]\r\nearlier run\r\n");
    }
    f.dialogs.files << other;
    f.trigger("miOpRep");
    const auto& request = f.dialogs.fileRequests.constLast();
    QCOMPARE(request.title, QStringLiteral("Open Library"));
    QCOMPARE(request.filter, QStringLiteral("Report (*.rep)"));
    QCOMPARE(request.folder + u'/', f.workFolder());
    QCOMPARE(request.extension, QStringLiteral("rep"));
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + other);
    QCOMPARE(reportText(f), QStringLiteral("\n[New Section]\nearlier run\n"));

    f.loadPair("Star5", "Chain7");
    f.trigger("miG1_G2");
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + f.workFolder() + "report.rep");
    QVERIFY(QFile::exists(f.workFolder() + "report.rep"));
    QCOMPARE(fileText(other), QStringLiteral("\n[New Section]\nearlier run\n"));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void ReportTest::cancelledReportDialogChangesNothing()
{
    WindowFixture f;
    const QString greeting = reportText(f);
    f.find<QTabWidget>("pcPages")->setCurrentIndex(2);
    f.trigger("miOpRep");
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 2);
    QCOMPARE(f.labelText("lbRepPath"), QStringLiteral("Report Path: "));
    QCOMPARE(reportText(f), greeting);
}

void ReportTest::unreadableReportKeepsTheText()
{
    WindowFixture f;
    const QString greeting = reportText(f);
    const QString missing = f.workFolder() + "gone.rep";
    f.dialogs.files << missing;
    f.trigger("miOpRep");
    QCOMPARE(f.labelText("lbRepPath"), "Report Path: " + missing);
    QCOMPARE(reportText(f), greeting);
    QCOMPARE(f.dialogs.messages.size(), 1);
    const auto& error = f.dialogs.messages.constFirst();
    QCOMPARE(error.text, "Cannot open file \"" + missing + "\". No such file or directory");
    QCOMPARE(error.caption, QStringLiteral("Quillmore"));
    QCOMPARE(error.icon, qm::MessageIcon::Error);
}

void ReportTest::unwritableReportIsToldAfterTheRun()
{
    WindowFixture f;
    f.loadPair("Tree6", "Tree6");
    const QString report = f.workFolder() + "report.rep";
    QVERIFY(QDir().mkdir(report)); // a folder where the report should go
    f.dialogs.messages.clear();
    f.trigger("miG1_G2");

    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 1);
    const QStringList texts = f.dialogs.messageTexts();
    QCOMPARE(texts.size(), 2); // the lost run first, then the report that cannot be shown
    QCOMPARE(texts.value(0), "The report \"" + report
                                 + "\" could not be written; the lines of this run are missing from it. Is a directory");
    QVERIFY(texts.value(1).startsWith("Cannot open file \"" + report + "\"."));
}

QM_UI_TEST_MAIN(ReportTest)
#include "report_test.moc"
