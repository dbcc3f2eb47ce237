/*
 * Paints a small tree of six nodes from coordinates laid out on a 48 by 48 grid, scaled to the
 * wanted side.
 */
#include "program_icon.h"

#include <QPainter>

namespace qm::ui {

QPixmap programIcon(int side)
{
    QPixmap pixmap(side, side);
    pixmap.fill(Qt::white);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.scale(side / 48.0, side / 48.0);
    const QPointF root(24, 8), left(12, 24), right(36, 24), leaf1(6, 40), leaf2(18, 40), leaf3(36, 40);
    painter.setPen(QPen(QColor(0, 0, 255), 2.5));
    for (auto [from, to] : {std::pair{root, left}, {root, right}, {left, leaf1}, {left, leaf2}, {right, leaf3}})
        painter.drawLine(from, to);
    // Nodes come after the lines, so that their white fill covers the line ends.
    painter.setBrush(Qt::white);
    for (QPointF p : {root, left, right, leaf1, leaf2, leaf3})
        painter.drawEllipse(p, 4.0, 4.0);
    return pixmap;
}

} // namespace qm::ui
