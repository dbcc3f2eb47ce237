#include "focus_button.h"

#include <QPainter>

namespace qm::ui {

FocusButton::FocusButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void FocusButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    painter.setPen(QPen(palette().color(QPalette::ButtonText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(rect().adjusted(4, 4, -5, -5));
}

} // namespace qm::ui
