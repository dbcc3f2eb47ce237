#include "tree_picture.h"

#include "analysis/rooting.h"
#include "focus_button.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <utility>

namespace qm::ui {

TreeBox::TreeBox(QWidget* parent) : QAbstractScrollArea(parent) { updateScrollBars(); }

QSize TreeBox::viewFor(QSize range) const
{
    const QSize room = maximumViewportSize();
    const int barHeight = horizontalScrollBar()->sizeHint().height();
    const int barWidth = verticalScrollBar()->sizeHint().width();
    bool across = false;
    bool down = false;
    // Each bar takes room from the other direction: twice settles it.
    for (int pass = 0; pass < 2; ++pass) {
        across = range.width() > room.width() - (down ? barWidth : 0);
        down = range.height() > room.height() - (across ? barHeight : 0);
    }
    return room - QSize(down ? barWidth : 0, across ? barHeight : 0);
}

void TreeBox::setRange(QSize range)
{
    range_ = range;
    updateScrollBars();
}

void TreeBox::showTree(TreeSnapshot tree, TreePlaces places, QSize range, QPoint position)
{
    tree_ = std::move(tree);
    places_ = std::move(places);
    setRange(range);
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
    viewport()->update();
}

void TreeBox::blank()
{
    tree_ = {};
    places_ = {};
    viewport()->update();
}

QImage TreeBox::paintedArea(const QRect& area, qreal ratio) const
{
    return picture::paintedArea(tree_, places_, font_, area, ratio);
}

void TreeBox::paintEvent(QPaintEvent*)
{
    // At the screen's own pixels, so that a scale factor of 2 shows it sharp.
    const QImage view =
        paintedArea(QRect(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(),
                          viewport()->height()),
                    viewport()->devicePixelRatioF());
    QPainter painter(viewport());
    painter.drawImage(0, 0, view);
    if (hasFocus())
        paintFocusMark(painter, viewport()->rect().adjusted(1, 1, -1, -1), palette());
}

void TreeBox::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TreeBox::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TreeBox::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
}

void TreeBox::updateScrollBars()
{
    const QSize view = viewFor(range_);
    horizontalScrollBar()->setRange(0, std::max(0, range_.width() - view.width()));
    verticalScrollBar()->setRange(0, std::max(0, range_.height() - view.height()));
    horizontalScrollBar()->setPageStep(view.width());
    verticalScrollBar()->setPageStep(view.height());
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(20);
}

TreeDrawing prepareDrawing(Graph& graph)
{
    buildLevels(graph);
    TreeDrawing drawing{picture::snapshotTree(graph), {}, {}, 0};
    drawing.places = picture::levelPlaces(drawing.tree);
    drawing.range = picture::qtSize(picture::pictureSize(drawing.places));
    if (!drawing.tree.empty())
        drawing.centreX = static_cast<qint64>(drawing.places.x[0]);
    return drawing;
}

void showDrawing(TreeDrawing drawing, TreeBox& box)
{
    const QSize view = box.viewFor(drawing.range);
    qint64 x = 0;
    if (drawing.range.width() > view.width())
        x = std::clamp<qint64>(drawing.centreX - view.width() / 2, 0, drawing.range.width() - view.width());
    box.showTree(std::move(drawing.tree), std::move(drawing.places), drawing.range, QPoint(static_cast<int>(x), 0));
}

void drawTree(Graph& graph, TreeBox& box) { showDrawing(prepareDrawing(graph), box); }

} // namespace qm::ui
