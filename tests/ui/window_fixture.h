#pragma once
#include "core/workspace.h"
#include "dialogs.h"
#include "main_window.h"
#include "report_view.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGroupBox>
#include <QLabel>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <deque>
#include <functional>
#include <memory>
#include <optional>

inline const QString uiTestData = QStringLiteral(QM_UI_TEST_DATA_DIR);
inline QString fixture(const QString& name) { return uiTestData + u'/' + name; }

// A library's text: one star of `leaves` leaves, named Wide.
inline QByteArray starLibrary(int leaves)
{
    QByteArray text = "1\nWide " + QByteArray::number(leaves + 1) + "\n";
    for (int leaf = 2; leaf <= leaves + 1; ++leaf)
        text += QByteArray::number(leaf) + ' ';
    text += "0\n";
    for (int leaf = 2; leaf <= leaves + 1; ++leaf)
        text += "1 0\n";
    return text;
}

// Answers the window's modal calls from a script and records what was asked.
struct ScriptedDialogs : qm::ui::Dialogs {
    struct Message {
        QString text, caption;
        qm::MessageButtons buttons;
        qm::MessageIcon icon;
    };
    struct FileRequest {
        QString title, filter, folder, extension;
        bool saving = false;
        QString suggested; // the file preselected in a save dialog
    };
    QList<Message> messages;
    std::deque<qm::MessageAnswer> answers;
    QList<FileRequest> fileRequests;
    QStringList files; // a null entry cancels
    QStringList modalsShown;
    // The save questions asked, and their answers (Discard when none is left).
    QStringList saveQuestions;
    std::deque<qm::ui::SaveAnswer> saveAnswers;
    // Where set, message boxes are shown by these (real) dialogs instead.
    qm::ui::Dialogs* shownBy = nullptr;

    qm::MessageAnswer message(QWidget* parent, const QString& text, const QString& caption, qm::MessageButtons buttons,
                              qm::MessageIcon icon) override
    {
        messages.append({text, caption, buttons, icon});
        if (shownBy)
            return shownBy->message(parent, text, caption, buttons, icon);
        if (!answers.empty()) {
            const auto answer = answers.front();
            answers.pop_front();
            return answer;
        }
        return buttons == qm::MessageButtons::YesNo ? qm::MessageAnswer::No : qm::MessageAnswer::Ok;
    }
    qm::ui::SaveAnswer askSave(QWidget*, const QString& text, const QString& caption) override
    {
        saveQuestions << caption + u'|' + text;
        if (saveAnswers.empty())
            return qm::ui::SaveAnswer::Discard;
        const auto answer = saveAnswers.front();
        saveAnswers.pop_front();
        return answer;
    }
    std::optional<QString> openFile(QFileDialog& dialog) override
    {
        fileRequests.append({dialog.windowTitle(), dialog.nameFilters().join(u';'), dialog.directory().absolutePath(),
                             dialog.defaultSuffix(), dialog.acceptMode() == QFileDialog::AcceptSave,
                             dialog.acceptMode() == QFileDialog::AcceptSave && !dialog.selectedFiles().isEmpty()
                                 ? QFileInfo(dialog.selectedFiles().constFirst()).fileName()
                                 : QString()});
        const QString file = files.isEmpty() ? QString() : files.takeFirst();
        if (file.isNull())
            return std::nullopt;
        return file;
    }
    std::optional<QString> saveFile(QFileDialog& dialog) override { return openFile(dialog); }
    void showModal(QDialog& dialog) override { modalsShown << dialog.objectName(); }
    // The dialogs of questions asked; each is answered by `answerDialog`
    // (which may fill it in first), else accepted as it stands.
    QStringList dialogsAsked;
    std::function<bool(QDialog&)> answerDialog;
    bool ask(QDialog& dialog) override
    {
        dialogsAsked << dialog.objectName();
        return answerDialog ? answerDialog(dialog) : true;
    }

    QStringList messageTexts() const
    {
        QStringList texts;
        for (const Message& m : messages)
            texts << m.text;
        return texts;
    }
};

// The real window over a fresh workspace, started in an empty working folder.
struct WindowFixture {
    QString startFolder = QDir::currentPath();
    QTemporaryDir folder;
    qm::Workspace workspace;
    ScriptedDialogs dialogs;
    std::unique_ptr<qm::ui::MainWindow> window;

    WindowFixture()
    {
        QDir::setCurrent(folder.path());
        window = std::make_unique<qm::ui::MainWindow>(workspace, dialogs);
    }
    ~WindowFixture()
    {
        window.reset();
        QDir::setCurrent(startFolder);
    }

    QString workFolder() const { return QFile::decodeName(QByteArray::fromStdString(workspace.workFolder)); }

    template <class T> T* find(const QString& name) const
    {
        T* object = window->findChild<T*>(name);
        if (!object)
            qWarning("no %s named %s", T::staticMetaObject.className(), qPrintable(name));
        return object;
    }
    QAction* action(const QString& name) const { return find<QAction>(name); }
    QString labelText(const QString& name) const { return find<QLabel>(name)->text(); }
    bool enabled(const QString& name) const
    {
        if (auto* a = window->findChild<QAction*>(name))
            return a->isEnabled();
        return find<QWidget>(name)->isEnabled();
    }

    void trigger(const QString& name) { action(name)->trigger(); }
    qm::ui::ReportView* reportView() const { return find<qm::ui::ReportView>(QStringLiteral("reReport")); }
    // The whole text the Report tab shows, lines joined by '\n'.
    QString reportText() const { return reportView()->shownText(); }
    // The file dialog answers `file` (a null one: cancel) to the next command.
    void openLibrary(const QString& file)
    {
        dialogs.files.append(file);
        trigger(QStringLiteral("miOpLib"));
    }
    QTreeView* contents(int slot) const { return find<QTreeView>(QStringLiteral("lvContents%1").arg(slot)); }
    // The list's text in `column` of `row`.
    QString cell(int slot, int row, int column) const
    {
        const QAbstractItemModel* rows = contents(slot)->model();
        return rows->data(rows->index(row, column)).toString();
    }
    void selectRow(int slot, int row) { contents(slot)->setCurrentIndex(contents(slot)->model()->index(row, 0)); }
    void select(int slot, const QString& name)
    {
        const QAbstractItemModel* rows = contents(slot)->model();
        const auto found = rows->match(rows->index(0, 0), Qt::DisplayRole, name, 1, Qt::MatchExactly);
        QVERIFY2(!found.isEmpty(), qPrintable(name));
        contents(slot)->setCurrentIndex(found.constFirst());
    }
    void deselect(int slot) { contents(slot)->clearSelection(); }
    void choose(int slot) { find<QPushButton>(QStringLiteral("bChoose%1").arg(slot))->click(); }
    void pick(int slot, const QString& name)
    {
        select(slot, name);
        choose(slot);
    }
    // The user picks root `root` from the slot's root list.
    void reroot(int slot, int root)
    {
        auto* roots = find<QComboBox>(QStringLiteral("cbRoot%1").arg(slot));
        roots->setCurrentIndex(root - 1);
        emit roots->activated(root - 1);
    }
    void clear(int slot) { find<QPushButton>(QStringLiteral("bClear%1").arg(slot))->click(); }
    // Both slots hold trees.drg, with these graphs chosen.
    void loadPair(const QString& graph1, const QString& graph2)
    {
        openLibrary(fixture(QStringLiteral("trees.drg")));
        openLibrary(fixture(QStringLiteral("trees.drg")));
        pick(1, graph1);
        pick(2, graph2);
    }
};

// Offscreen, in a fixed locale, whatever the environment says.
#define QM_UI_TEST_MAIN(TestClass)                                                                                 \
    int main(int argc, char* argv[])                                                                               \
    {                                                                                                              \
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))                                                        \
            qputenv("QT_QPA_PLATFORM", "offscreen");                                                               \
        qputenv("LC_ALL", "C.UTF-8");                                                                              \
        QApplication app(argc, argv);                                                                              \
        QLocale::setDefault(QLocale::c());                                                                         \
        TestClass test;                                                                                            \
        return QTest::qExec(&test, argc, argv);                                                                    \
    }
