#pragma once
#include <QWidget>

#include <array>

namespace qm::ui {

class SlotPanel;

// The Tree Launcher page (tsLaunch): the two slots one above the other, each
// given half of the room the window has beyond its start-up size.
class LaunchPage : public QWidget {
    Q_OBJECT
public:
    explicit LaunchPage(QWidget* parent = nullptr);

    std::array<SlotPanel*, 2> panels{};

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace qm::ui
