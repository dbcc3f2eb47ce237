// Test-only tool: grabs the window with a library in both slots and a tree
// chosen in each, for the documentation.
//   quillmore_screenshot OUTPUT.png LIBRARY.drg GRAPH1 GRAPH2
#include "window_fixture.h"

#include <QTabWidget>

int main(int argc, char* argv[])
{
    qputenv("LC_ALL", "C.UTF-8");
    QApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    if (args.size() != 5) {
        qWarning("usage: quillmore_screenshot OUTPUT.png LIBRARY.drg GRAPH1 GRAPH2");
        return 2;
    }
    WindowFixture f;
    f.openLibrary(args[2]);
    f.openLibrary(args[2]);
    f.pick(1, args[3]);
    f.pick(2, args[4]);
    f.window->show();
    if (!QTest::qWaitForWindowExposed(f.window.get()))
        return 1;
    QTest::qWait(200);
    return f.window->grab().save(args[1]) ? 0 : 1;
}
