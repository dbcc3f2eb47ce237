// A batch session against the window: the same actions write the same report.
#include "cli/batch_command.h"
#include "window_fixture.h"

#include <sstream>

class SessionTest : public QObject {
    Q_OBJECT
private slots:
    void sessionWritesTheWindowsReport();
};

namespace {

// The report with each time line cut to its label: the two runs cannot share
// their clocks.
QByteArray withoutTimes(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<cannot read " + path.toUtf8() + ">";
    QList<QByteArray> lines = file.readAll().split('\n');
    for (QByteArray& line : lines)
        for (const QByteArray label : {" Comparing started at: ", " Comparing finished at: ", " Time elapsed: "})
            if (line.startsWith(label))
                line = label + '\r';
    return lines.join('\n');
}

} // namespace

// Two runs in opposite directions, a re-root, a third run: every run starts
// from the roots and child orders the runs before it left, so the third
// section differs from a fresh run's.
void SessionTest::sessionWritesTheWindowsReport()
{
    WindowFixture f;
    f.loadPair("Tree6", "Tree6");
    f.trigger("miG1_G2");
    f.trigger("miG2_G1");
    f.reroot(1, 4);
    f.trigger("miG1_G2");
    // Both later runs were asked the question and answered No: appended.
    QCOMPARE(f.dialogs.messageTexts(), QStringList(2, "Report already exists. Overwrite it?"));

    const QString library = fixture("trees.drg");
    const QString report = f.folder.filePath("session.rep");
    const QString script = f.folder.filePath("session.txt");
    {
        QFile file(script);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(QFile::encodeName("# the window's actions, in its order\n"
                                     "report \"" + report + "\"\n"
                                     "open 1 \"" + library + "\"\n"
                                     "open 2 \"" + library + "\"\n"
                                     "choose 1 4\n"
                                     "choose 2 4\n"
                                     "compare\n"
                                     "compare --reverse\n"
                                     "root 1 4\n"
                                     "compare\n"));
    }
    std::ostringstream out, err;
    qm::cli::Environment environment(out, err);
    QCOMPARE(qm::cli::runBatchCommand({"session", QFile::encodeName(script).toStdString()}, environment), 0);
    QCOMPARE(QString::fromStdString(err.str()), QString());
    QCOMPARE(QString::fromStdString(out.str()), QStringLiteral("8 substitutions\n8 substitutions\n8 substitutions\n"));
    QCOMPARE(withoutTimes(report), withoutTimes(f.workFolder() + "report.rep"));
}

QM_UI_TEST_MAIN(SessionTest)
#include "session_test.moc"
