/*
 * Stacks two slot panels and, on each resize, gives both the full extra width and divides the
 * extra height between them.
 */
#include "launch_page.h"

#include "slot_panel.h"
#include "window_geometry.h"

namespace qm::ui {

namespace {
constexpr int groupWidth = 633;
constexpr int groupHeight = 195;
constexpr int secondGroupTop = 202;
} // namespace

LaunchPage::LaunchPage(QWidget* parent) : QWidget(parent)
{
    setObjectName(QStringLiteral("tsLaunch"));
    for (int slot = 1; slot <= 2; ++slot)
        panels[static_cast<std::size_t>(slot - 1)] = new SlotPanel(slot, this);
}

void LaunchPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize extra = extraRoom(*this);
    // The odd pixel goes to the lower panel: 5 extra give 2 above and 3 below, and the second top
    // moves by 2, so the gap of 7 between the panels stays.
    const int upper = extra.height() / 2;
    panels[0]->setGeometry(4, 0, groupWidth + extra.width(), groupHeight + upper);
    panels[1]->setGeometry(4, secondGroupTop + upper, groupWidth + extra.width(),
                           groupHeight + extra.height() - upper);
}

} // namespace qm::ui
