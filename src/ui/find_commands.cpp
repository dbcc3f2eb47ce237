// Find in the Report tab: Ctrl+Shift+F opens the find bar (Ctrl+F is the
// File menu's), F3 and Shift+F3 find the next and the previous match.
#include "main_window.h"
#include "report_page.h"

#include <QAction>
#include <QTabWidget>

namespace qm::ui {

namespace {
constexpr int reportPageIndex = 1;
}

void MainWindow::createFindActions()
{
    const auto make = [this](const char* name, const QKeySequence& keys, auto slot) {
        auto* action = new QAction(this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcut(keys);
        connect(action, &QAction::triggered, this, slot);
        addAction(action);
        return action;
    };
    miFind = make("miFind", QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F), [this] { reportPage_->openFind(); });
    miFindNext = make("miFindNext", QKeySequence(Qt::Key_F3), [this] { reportPage_->findNext(false); });
    miFindPrevious =
        make("miFindPrevious", QKeySequence(Qt::SHIFT | Qt::Key_F3), [this] { reportPage_->findNext(true); });
    // Only over the Report tab.
    const auto follow = [this](int page) {
        for (QAction* action : {miFind, miFindNext, miFindPrevious})
            action->setEnabled(page == reportPageIndex);
    };
    connect(pcPages, &QTabWidget::currentChanged, this, follow);
    follow(pcPages->currentIndex());
}

} // namespace qm::ui
