// The Editor tab: open, the modified mark and "Save Library ...".
#include "text_editor.h"
#include "window_fixture.h"

#include <QClipboard>
#include <QMenu>
#include <QMessageBox>
#include <QAbstractButton>
#include <QTabWidget>
#include <QTimer>

class EditorTest : public QObject {
    Q_OBJECT
private slots:
    void editSaveAndEditAgain();
    void undoingAnEditAfterASaveEnablesSave();
    void openingWithoutEditingKeepsTheSaveState();
    void discardedEditsAreLostOnOpeningAnother();
    void leavingUnsavedEdits_data();
    void leavingUnsavedEdits();
    void nothingIsAskedWithoutUnsavedEdits();
    void aFailedSaveKeepsTheWindowOpen();
    void saveWithoutAFileKeepsSaveEnabled();
    void editorLeavesTheReportAlone();
    void menuShortcutsWinOverTheTextKeys();
    void lineBreaksAreReadAsOne();
    void saveEndsEveryLineWithCrLf_data();
    void saveEndsEveryLineWithCrLf();
    void keysEdit();
    void redoKeys_data();
    void redoKeys();
    void saveQuestionAccessKeys_data();
    void saveQuestionAccessKeys();
    void contextMenu();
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

qm::ui::TextEditor* editor(const WindowFixture& f) { return f.find<qm::ui::TextEditor>("mmEditor"); }

void edit(const WindowFixture& f) { QTest::keyClicks(editor(f), "9"); }

// Types `text` as a keyboard would, letters beyond Latin-1 included.
void type(QWidget* widget, const QString& text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
    }
}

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

void EditorTest::discardedEditsAreLostOnOpeningAnother()
{
    WindowFixture f;
    QTemporaryDir folder;
    const QString a = write(folder, "a.drg", "1\nA 1\n0\n");
    const QString b = write(folder, "b.drg", "1\r\nB 1\r\n0\r\n\r\n");
    openInEditor(f, a);
    edit(f);
    f.dialogs.saveAnswers.push_back(qm::ui::SaveAnswer::Discard);
    openInEditor(f, b);
    QCOMPARE(f.dialogs.saveQuestions.size(), 1);
    QCOMPARE(editor(f)->toPlainText(), QStringLiteral("1\nB 1\n0\n\n"));
    QVERIFY(f.enabled("miSave"));
    f.trigger("miSave");
    QCOMPARE(bytes(a), QByteArray("1\nA 1\n0\n"));
    QCOMPARE(bytes(b), QByteArray("1\r\nB 1\r\n0\r\n\r\n"));
}

void EditorTest::leavingUnsavedEdits_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<int>("answer");
    for (const char* how : {"Exit", "close", "open"}) {
        QTest::addRow("%s, Save", how) << how << int(qm::ui::SaveAnswer::Save);
        QTest::addRow("%s, Discard", how) << how << int(qm::ui::SaveAnswer::Discard);
        QTest::addRow("%s, Cancel", how) << how << int(qm::ui::SaveAnswer::Cancel);
    }
}

// Exit, the window's close button and opening another file each ask first;
// Cancel keeps the window, the text and the path as they were.
void EditorTest::leavingUnsavedEdits()
{
    QFETCH(QString, how);
    QFETCH(int, answer);
    const auto said = static_cast<qm::ui::SaveAnswer>(answer);
    WindowFixture f;
    f.window->show();
    QTemporaryDir folder;
    const QString a = write(folder, "a.drg", "0\n");
    const QString b = write(folder, "b.drg", "1\nB 1\n0\n");
    openInEditor(f, a);
    edit(f);
    f.dialogs.saveAnswers.push_back(said);
    if (how == "Exit")
        f.trigger("miExit");
    else if (how == "close")
        f.window->close();
    else
        openInEditor(f, b);

    QCOMPARE(f.dialogs.saveQuestions,
             QStringList{"Quillmore|The Editor holds changes to \"" + a + "\" that are not saved. Save them first?"});
    QCOMPARE(bytes(a), said == qm::ui::SaveAnswer::Save ? QByteArray("90\r\n") : QByteArray("0\n"));
    const bool left = said != qm::ui::SaveAnswer::Cancel;
    if (how == "open") {
        QVERIFY(f.window->isVisible());
        QCOMPARE(editor(f)->toPlainText(), left ? QStringLiteral("1\nB 1\n0\n") : QStringLiteral("90\n"));
        QCOMPARE(f.labelText("lbEdLib"), "Library Path: " + (left ? b : a));
        QCOMPARE(f.workspace.editorPath, QFile::encodeName(left ? b : a).toStdString());
    } else {
        QCOMPARE(f.window->isVisible(), !left);
        QCOMPARE(editor(f)->toPlainText(), QStringLiteral("90\n"));
    }
    QVERIFY(f.dialogs.messages.isEmpty());
}

void EditorTest::nothingIsAskedWithoutUnsavedEdits()
{
    WindowFixture f;
    f.window->show();
    QTemporaryDir folder;
    const QString a = write(folder, "a.drg", "0\n");
    openInEditor(f, a);
    edit(f);
    f.trigger("miSave");
    openInEditor(f, write(folder, "b.drg", "0\n")); // saved edits
    edit(f);
    f.dialogs.saveAnswers.push_back(qm::ui::SaveAnswer::Discard);
    openInEditor(f, a); // a file opened, not edited since
    f.trigger("miExit");
    QCOMPARE(f.dialogs.saveQuestions.size(), 1);
    QVERIFY(!f.window->isVisible());
}

// Typed before any file was opened: Save has nowhere to write, so nothing is
// left behind.
void EditorTest::aFailedSaveKeepsTheWindowOpen()
{
    WindowFixture f;
    f.window->show();
    edit(f);
    f.dialogs.saveAnswers.push_back(qm::ui::SaveAnswer::Save);
    f.trigger("miExit");
    QVERIFY(f.window->isVisible());
    QCOMPARE(f.dialogs.messages.size(), 1);
    QVERIFY(f.dialogs.messages[0].text.startsWith("Cannot create file \"\". "));
    QCOMPARE(editor(f)->toPlainText(), QStringLiteral("9"));
    QVERIFY(f.enabled("miSave"));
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

// CR LF, CR and LF alike, also across the blocks a file is read in.
void EditorTest::lineBreaksAreReadAsOne()
{
    WindowFixture f;
    QTemporaryDir folder;
    QByteArray text = "1\r\nA 2\r2 0\n1 0\r\n";
    text += QByteArray((1 << 20) - text.size() - 1, 'x') + "\r\nlast\r";
    openInEditor(f, write(folder, "breaks.drg", text));
    QByteArray expected = text;
    expected.replace("\r\n", "\n").replace('\r', '\n');
    QCOMPARE(editor(f)->text().bytes(), expected);
    QCOMPARE(f.find<QStatusBar>("sbBar")->currentMessage(), QStringLiteral("Ready to work."));
    QVERIFY(f.dialogs.messages.isEmpty());
}

void EditorTest::saveEndsEveryLineWithCrLf_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QByteArray>("saved");
    QTest::newRow("nothing") << "" << QByteArray();
    QTest::newRow("one line") << "a" << QByteArray("a\r\n");
    QTest::newRow("a final break") << "a\n" << QByteArray("a\r\n");
    QTest::newRow("an empty last line") << "a\n\n" << QByteArray("a\r\n\r\n");
    QTest::newRow("two lines") << "a\nb" << QByteArray("a\r\nb\r\n");
    QTest::newRow("only a break") << "\n" << QByteArray("\r\n");
    QTest::newRow("Cyrillic") << QString::fromUtf8("дерево\nлес") << QString::fromUtf8("дерево\r\nлес\r\n").toUtf8();
}

// Each line of the memo followed by CR LF, as the memo's lines are written.
void EditorTest::saveEndsEveryLineWithCrLf()
{
    QFETCH(QString, typed);
    QFETCH(QByteArray, saved);
    WindowFixture f;
    QTemporaryDir folder;
    const QString path = write(folder, "lib.drg", "old\r\n");
    openInEditor(f, path);
    editor(f)->selectAll();
    QTest::keyClick(editor(f), Qt::Key_Delete);
    const QStringList lines = typed.split(u'\n');
    for (qsizetype k = 0; k < lines.size(); ++k) {
        if (k > 0)
            QTest::keyClick(editor(f), Qt::Key_Return);
        type(editor(f), lines[k]);
    }
    QCOMPARE(editor(f)->toPlainText(), typed);
    f.trigger("miSave");
    QCOMPARE(bytes(path), saved);
    QCOMPARE(f.find<QStatusBar>("sbBar")->currentMessage(), QStringLiteral("Ready to work."));
}

// The keys of a text box: moving, selecting, deleting, undo and redo, cut
// and paste.
void EditorTest::keysEdit()
{
    WindowFixture f;
    f.window->show();
    QTemporaryDir folder;
    openInEditor(f, write(folder, "lib.drg", "1\nPath3 3\n2 0 1 3 0 2 0\n"));
    auto* memo = editor(f);
    memo->setFocus();
    QTest::keyClick(memo, Qt::Key_Down);
    QTest::keyClick(memo, Qt::Key_End);
    QTest::keyClick(memo, Qt::Key_Backspace);
    QTest::keyClicks(memo, "4");
    QCOMPARE(memo->toPlainText(), QStringLiteral("1\nPath3 4\n2 0 1 3 0 2 0\n"));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ShiftModifier);
    QCOMPARE(memo->selectedText(), QStringLiteral("Path3 4"));
    QTest::keyClick(memo, Qt::Key_X, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("1\n\n2 0 1 3 0 2 0\n"));
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("Path3 4"));
    QTest::keyClick(memo, Qt::Key_End, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_V, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Return);
    QCOMPARE(memo->toPlainText(), QStringLiteral("1\n\n2 0 1 3 0 2 0\nPath3 4\n"));
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("1\nPath3 4\n2 0 1 3 0 2 0\n"));
    QCOMPARE(memo->selectedText(), QStringLiteral("Path3 4")); // as it was when cut
    QTest::keyClick(memo, Qt::Key_Y, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("1\n\n2 0 1 3 0 2 0\n"));
    QTest::keyClick(memo, Qt::Key_Home, Qt::ControlModifier);
    QTest::keyClick(memo, Qt::Key_Delete);
    QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
    QTest::keyClick(memo, Qt::Key_Right, Qt::ShiftModifier);
    QCOMPARE(memo->selectedText(), QStringLiteral("\n\n"));
    type(memo, QString::fromUtf8("Ж"));
    QTest::keyClick(memo, Qt::Key_Tab);
    QCOMPARE(memo->toPlainText(), QString::fromUtf8("Ж\t2 0 1 3 0 2 0\n"));
    QTest::keyClick(memo, Qt::Key_Left);
    QTest::keyClick(memo, Qt::Key_Backspace); // the whole two-byte letter
    QCOMPARE(memo->toPlainText(), QStringLiteral("\t2 0 1 3 0 2 0\n"));
    QVERIFY(f.enabled("miSave"));
    // Read-only during a run: keys move but change nothing.
    memo->setReadOnly(true);
    QTest::keyClicks(memo, "abc");
    QTest::keyClick(memo, Qt::Key_Delete);
    QCOMPARE(memo->toPlainText(), QStringLiteral("\t2 0 1 3 0 2 0\n"));
}

void EditorTest::redoKeys_data()
{
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<int>("key");
    QTest::newRow("Ctrl+Y") << int(Qt::ControlModifier) << int(Qt::Key_Y);
    QTest::newRow("Ctrl+Shift+Z") << int(Qt::ControlModifier | Qt::ShiftModifier) << int(Qt::Key_Z);
}

// Both redo, whatever the desktop's key scheme says.
void EditorTest::redoKeys()
{
    QFETCH(int, modifiers);
    QFETCH(int, key);
    WindowFixture f;
    f.window->show();
    QTemporaryDir folder;
    openInEditor(f, write(folder, "lib.drg", "0\n"));
    auto* memo = editor(f);
    memo->setFocus();
    QTest::keyClicks(memo, "12");
    QTest::keyClick(memo, Qt::Key_Z, Qt::ControlModifier);
    QCOMPARE(memo->toPlainText(), QStringLiteral("0\n"));
    QTest::keyClick(memo, static_cast<Qt::Key>(key), static_cast<Qt::KeyboardModifiers>(modifiers));
    QCOMPARE(memo->toPlainText(), QStringLiteral("120\n"));
}

void EditorTest::saveQuestionAccessKeys_data()
{
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("answer");
    QTest::newRow("Alt+S") << int(Qt::Key_S) << int(qm::ui::SaveAnswer::Save);
    QTest::newRow("Alt+D") << int(Qt::Key_D) << int(qm::ui::SaveAnswer::Discard);
    QTest::newRow("Alt+C") << int(Qt::Key_C) << int(qm::ui::SaveAnswer::Cancel);
}

// The real question: each answer has its access key.
void EditorTest::saveQuestionAccessKeys()
{
    QFETCH(int, key);
    QFETCH(int, answer);
    QWidget parent;
    parent.show();
    QStringList buttons;
    bool keyIgnored = false;
    QTimer::singleShot(0, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        QVERIFY(box);
        for (QAbstractButton* button : box->buttons())
            buttons << button->text();
        QVERIFY(QTest::qWaitForWindowActive(box));
        QTest::keyClick(box, static_cast<Qt::Key>(key), Qt::AltModifier);
        // The button pressed by its key shows itself down a moment first.
        keyIgnored = !QTest::qWaitFor([box] { return !box->isVisible(); }, 2000);
        if (keyIgnored)
            box->reject();
    });
    qm::ui::QtDialogs dialogs;
    const qm::ui::SaveAnswer said = dialogs.askSave(&parent, "Save them first?", "Quillmore");
    buttons.sort();
    QCOMPARE(buttons, QStringList({"&Cancel", "&Discard", "&Save"}));
    QVERIFY(!keyIgnored);
    QCOMPARE(int(said), answer);
}

// Undo, Redo, Cut, Copy, Paste, Delete and Select All, enabled as they apply.
void EditorTest::contextMenu()
{
    WindowFixture f;
    f.window->show();
    QTemporaryDir folder;
    openInEditor(f, write(folder, "lib.drg", "0\n"));
    auto* memo = editor(f);
    QApplication::clipboard()->clear();
    QStringList offered;
    QTimer::singleShot(0, [&] {
        auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
        QVERIFY(menu);
        for (QAction* action : menu->actions())
            if (!action->isSeparator())
                offered << action->text() + (action->isEnabled() ? "" : " off");
        menu->actions().constLast()->trigger();
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(20, 20), memo->viewport()->mapToGlobal(QPoint(20, 20)));
    QApplication::sendEvent(memo->viewport(), &event);
    QCOMPARE(offered, QStringList({"&Undo off", "&Redo off", "Cu&t off", "&Copy off", "&Paste off", "Delete off",
                                   "Select &All"}));
    QCOMPARE(memo->selectedText(), QStringLiteral("0\n"));
}

QM_UI_TEST_MAIN(EditorTest)
#include "editor_test.moc"
