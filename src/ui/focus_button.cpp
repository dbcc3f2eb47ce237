/*
 * Draws a dotted focus mark over a push button once the style has painted it; the drawing itself
 * is a free function, so other widgets can use it with their own painter.
 */
#include "focus_button.h"

#include <QPainter>

namespace qm::ui {

void paintFocusMark(QPainter& painter, const QRect& rect, const QPalette& palette)
{
    painter.save();
    painter.setPen(QPen(palette.color(QPalette::WindowText), 1, Qt::DotLine));
    painter.setBrush(Qt::NoBrush);
    // A one-pixel outline reaches a pixel past the rectangle's right and bottom, hence the -1.
    painter.drawRect(rect.adjusted(0, 0, -1, -1));
    painter.restore();
}

FocusButton::FocusButton(const QString& text, QWidget* parent) : QPushButton(text, parent) {}

void FocusButton::paintEvent(QPaintEvent* event)
{
    QPushButton::paintEvent(event);
    if (!hasFocus())
        return;
    QPainter painter(this);
    // The mark is drawn in WindowText, so a local copy of the palette carries the button's text
    // colour in that role.
    QPalette colours = palette();
    colours.setColor(QPalette::WindowText, colours.color(QPalette::ButtonText));
    paintFocusMark(painter, rect().adjusted(4, 4, -4, -4), colours);
}

} // namespace qm::ui
