// Engine work of a command on a thread of its own, the window drawn beside it.
#include "main_window.h"
#include "run_interface.h"

#include <QProgressBar>
#include <QScopeGuard>

namespace qm::ui {

void MainWindow::beside(const std::function<void(UserInterface&)>& work)
{
    RunInterface workUi(*this, dialogs_, {pbProgress->maximum(), pbProgress->value()});
    busy_ = true;
    const auto idleAgain = qScopeGuard([this] { busy_ = false; });
    runBeside([&] { work(workUi); }, [&] { showRunState(workUi); }, [] {}, WhileWorking::DeferInput);
    if (workUi.terminationRequested())
        terminationRequested_ = true;
}

} // namespace qm::ui
