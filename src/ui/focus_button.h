#pragma once
#include <QPushButton>

namespace qm::ui {

// A push button that shows a dotted focus rectangle while it has the keyboard
// focus, whatever the style would show.
class FocusButton : public QPushButton {
    Q_OBJECT
public:
    FocusButton(const QString& text, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace qm::ui
