// The Editor tab: open, the modified mark and "Save Library ...".
#include "window_fixture.h"

#include <QTabWidget>

class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void editSaveAndEditAgain();
    void undoingAnEditAfterASaveEnablesSave();
    void openingWithoutEditingKeepsTheSaveState();
    void editsAreLostOnOpeningAnother();
    void saveWithoutAFileKeepsSaveEnabled();
    void editorLeavesTheReportAlone();
    void menuShortcutsWinOverTheTextKeys();
};

namespace {

QString write(const QTemporaryDir& folder, const QString& name, const QByteArray& bytes)
{
    QFile file(folder.filePath(name));
    if (file.open(QIODevice::WriteOnly))
        file.write(bytes);
    return file.fileName();
}

QByteArray bytes(const QString& path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<unreadable>");
}

QPlainTextEdit* editor(const WindowFixture& f) { return f.find<QPlainTextEdit>("mmEditor"); }

void edit(const WindowFixture& f) { QTest::keyClicks(editor(f), "9"); }

void openInEditor(WindowFixture& f, const QString& path)
{
    f.dialogs.files << path;
    f.trigger("miEdLib");
}

} // namespace

void EditorTest::editSaveAndEditAgain()
{
    WindowFixture f;
    QTemporaryDir folder;
    const QString path = write(folder, "lib.drg", "1\nPath3 3\n2 0 1 3 0 2 0");
    openInEditor(f, path);
    const auto& request = f.dialogs.fileRequests.constLast();
    QCOMPARE(request.filter, QStringLiteral("Graph Library (*.drg)"));
    QCOMPARE(request.extension, QStringLiteral("drg"));
    QCOMPARE(f.find<QTabWidget>("pcPages")->currentIndex(), 2);
    QCOMPARE(f.labelText("lbEdLib"), "Library Path: " + path);
    QCOMPARE(editor(f)->toPlainText(), QStringLiteral("1\nPath3 3\n2 0 1 3 0 2 0"));
    QVERIFY(!f.enabled("miSave"));

    edit(f);
    QVERIFY(f.enabled("miSave"));
    f.trigger("miSave");
    QVERIFY(!f.enabled("miSave"));
    QCOMPARE(bytes(path), QByteArray("91\r\nPath3 3\r\n2 0 1 3 0 2 0\r\n"));
    edit(f);
    QVERIFY(f.enabled("miSave"));
}

// Undo is an edit too, even one back to the text that was loaded.
void EditorTest::undoingAnEditAfterASaveEnablesSave()
{
    WindowFixture f;
    QTemporaryDir folder;
    const QString path = write(folder, "lib.drg", "0\r\n");
    openInEditor(f, path);
    edit(f);
    f.trigger("miSave");
    QVERIFY(!f.enabled("miSave"));
    QTest::keyClick(editor(f), Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(editor(f)->toPlainText(), QStringLiteral("0\n"));
    QVERIFY(f.enabled("miSave"));
    f.trigger("miSave");
    QCOMPARE(bytes(path), QByteArray("0\r\n"));
}

void EditorTest::openingWithoutEditingKeepsTheSaveState()
{
    WindowFixture f;
    QTemporaryDir folder;
    openInEditor(f, write(folder, "a.drg", "0\r\n"));
    QVERIFY(!f.enabled("miSave"));
    edit(f);
    openInEditor(f, write(folder, "b.drg", "0\r\n"));
    QVERIFY(f.enabled("miSave"));
}

void EditorTest::editsAreLostOnOpeningAnother()
{
    WindowFixture f;
    QTemporaryDir folder;
    const QString a = write(folder, "a.drg", "1\nA 1\n0\n");
    const QString b = write(folder, "b.drg", "1\r\nB 1\r\n0\r\n\r\n");
    openInEditor(f, a);
    edit(f);
    openInEditor(f, b);
    QCOMPARE(editor(f)->toPlainText(), QStringLiteral("1\nB 1\n0\n\n"));
    QVERIFY(f.enabled("miSave"));
    f.trigger("miSave");
    QCOMPARE(bytes(a), QByteArray("1\nA 1\n0\n"));
    QCOMPARE(bytes(b), QByteArray("1\r\nB 1\r\n0\r\n\r\n"));
}

void EditorTest::saveWithoutAFileKeepsSaveEnabled()
{
    WindowFixture f;
    edit(f);
    QVERIFY(f.enabled("miSave"));
    f.trigger("miSave");
    QVERIFY(f.enabled("miSave"));
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY2(f.dialogs.messages[0].text.startsWith("Cannot create file \"\". "), qPrintable(f.dialogs.messages[0].text));
    QCOMPARE(f.dialogs.messages[0].caption, QStringLiteral("Quillmore"));
}

void EditorTest::editorLeavesTheReportAlone()
{
    WindowFixture f;
    QTemporaryDir folder;
    openInEditor(f, write(folder, "a.drg", "0\n"));
    QCOMPARE(f.labelText("lbRepPath"), QStringLiteral("Report Path: "));
    QCOMPARE(f.workspace.reportPath, std::string("report.rep"));
    QCOMPARE(f.workspace.editorPath, QFile::encodeName(folder.filePath("a.drg")).toStdString());
}

void EditorTest::menuShortcutsWinOverTheTextKeys()
{
    WindowFixture f;
    for (auto [key, ours] : {std::pair{Qt::Key_A, true}, {Qt::Key_S, true}, {Qt::Key_C, false}}) {
        QKeyEvent press(QEvent::ShortcutOverride, key, Qt::ControlModifier);
        press.setAccepted(false);
        QCoreApplication::sendEvent(editor(f), &press);
        QCOMPARE(press.isAccepted(), !ours);
    }
}

QM_UI_TEST_MAIN(EditorTest)
#include "editor_test.moc"
