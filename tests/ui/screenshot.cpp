// Test-only tool: grabs the window with a library in both slots and a tree
// chosen in each, for the documentation. Run it in the project folder with a
// relative library path, so the path labels read like data/examples.drg:
//   quillmore_screenshot OUTPUT.png LIBRARY.drg GRAPH1 GRAPH2
#include "window_fixture.h"

int main(int argc, char* argv[])
{
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        qWarning("usage: quillmore_screenshot OUTPUT.png LIBRARY.drg GRAPH1 GRAPH2");
        return 2;
    }
    // In the folder it was started in: the library path is shown as given.
    qm::Workspace workspace;
    ScriptedDialogs dialogs;
    qm::ui::MainWindow window(workspace, dialogs);
    dialogs.files << args[2] << args[2];
    window.findChild<QAction*>(QStringLiteral("miOpLib"))->trigger();
    window.findChild<QAction*>(QStringLiteral("miOpLib"))->trigger();
    for (int slot : {1, 2}) {
        auto* list = window.findChild<QTreeView*>(QStringLiteral("lvContents%1").arg(slot));
        const auto rows =
            list->model()->match(list->model()->index(0, 0), Qt::DisplayRole, args[2 + slot], 1, Qt::MatchExactly);
        if (rows.isEmpty()) {
            qWarning("no graph named %s", qPrintable(args[2 + slot]));
            return 1;
        }
        list->setCurrentIndex(rows.constFirst());
        window.findChild<QPushButton*>(QStringLiteral("bChoose%1").arg(slot))->click();
    }
    if (!dialogs.messages.isEmpty())
        qWarning("%s", qPrintable(dialogs.messageTexts().join(u'\n')));
    window.show();
    if (!QTest::qWaitForWindowExposed(&window))
        return 1;
    QTest::qWait(200);
    return window.grab().save(args[1]) ? 0 : 1;
}
