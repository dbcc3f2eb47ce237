#pragma once
#include <QPushButton>

class QPainter;

namespace qm::ui {

// The dotted rectangle that marks the control holding the keyboard focus,
// whatever the style would show.
void paintFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette);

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
