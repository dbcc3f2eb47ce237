#include "tree_picture.h"

#include "analysis/rooting.h"
#include "focus_button.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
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
    shown_ = {};
    image_.clear();
    const bool zoomed = zoom_ != 1;
    zoom_ = 1;
    setRange(range);
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
    viewport()->update();
    if (zoomed)
        emit zoomChanged(zoom_);
}

void TreeBox::blank()
{
    tree_ = {};
    places_ = {};
    shown_ = {};
    image_.clear();
    if (std::exchange(zoom_, 1) != 1)
        emit zoomChanged(zoom_);
    viewport()->update();
}

QImage TreeBox::paintedArea(const QRect& area, qreal ratio) const
{
    return picture::paintedArea(tree_, shownPlaces(), font_, area, ratio, {}, {image_},
                                {.clearNumbersOnly = true, .coarse = zoom_ < 1});
}

namespace {

// One step of Ctrl++ or Ctrl+-, and of the wheel's notch.
constexpr double zoomStep = 1.25;
constexpr double mostZoomFactor = 32;
// A zoomed picture stays within this many pixels a side, well inside the
// scroll bars' int.
constexpr double widestShown = 1e9;

} // namespace

double TreeBox::leastZoom() const
{
    if (tree_.empty())
        return 1;
    const QSize view = maximumViewportSize();
    // Out to where the whole picture fits in the view, and no further.
    const double fit = std::min(view.width() / places_.width, view.height() / places_.height);
    return std::min(1.0, std::max(fit, 1e-7));
}

double TreeBox::mostZoom() const
{
    if (tree_.empty())
        return 1;
    return std::max(1.0, std::min(mostZoomFactor, widestShown / std::max(places_.width, places_.height)));
}

void TreeBox::zoomIn() { zoomBy(zoomStep, QRectF(viewport()->rect()).center()); }
void TreeBox::zoomOut() { zoomBy(1 / zoomStep, QRectF(viewport()->rect()).center()); }
void TreeBox::actualSize()
{
    if (zoom_ != 1)
        zoomBy(1 / zoom_, QRectF(viewport()->rect()).center());
}

void TreeBox::zoomBy(double factor, QPointF anchor)
{
    if (tree_.empty())
        return;
    double zoom = std::clamp(zoom_ * factor, leastZoom(), mostZoom());
    // Back at 1:1 within rounding: exactly the start's picture.
    if (std::abs(zoom - 1) < 1e-9)
        zoom = 1;
    if (zoom == zoom_)
        return;
    const double change = zoom / zoom_;
    const QPointF scroll(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const QPointF kept = (scroll + anchor) * change - anchor;
    zoom_ = zoom;
    if (zoom_ == 1) {
        shown_ = {};
    } else {
        shown_ = places_;
        picture::scalePlaces(shown_, zoom_);
    }
    setRange(picture::qtSize(picture::pictureSize(shownPlaces())));
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(kept.x())));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(kept.y())));
    viewport()->update();
    emit zoomChanged(zoom_);
}

void TreeBox::wheelEvent(QWheelEvent* event)
{
    if (!(event->modifiers() & Qt::ControlModifier)) {
        QAbstractScrollArea::wheelEvent(event);
        return;
    }
    // A notch is 120; a touchpad's small steps add up to one.
    wheelRemainder_ += event->angleDelta().y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        zoomBy(std::pow(zoomStep, notches), event->position());
    event->accept();
}

void TreeBox::markImage(std::vector<i32> patternOf)
{
    image_ = std::move(patternOf);
    viewport()->update();
}

void TreeBox::clearImage()
{
    if (image_.empty())
        return;
    image_.clear();
    viewport()->update();
}

void TreeBox::reveal(std::size_t k)
{
    const TreePlaces& shown = shownPlaces();
    if (k >= tree_.vertexCount())
        return;
    std::size_t row = 0;
    while (row + 1 < tree_.rowCount() && tree_.levels.rowStart(row + 1) <= k)
        ++row;
    const QSize view = viewport()->size();
    horizontalScrollBar()->setValue(static_cast<int>(std::lround(shown.x[k] - view.width() / 2.0)));
    verticalScrollBar()->setValue(static_cast<int>(std::lround(shown.rowY[row] - view.height() / 2.0)));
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

TreeDrawing layOut(TreeSnapshot tree, picture::PictureLayout layout)
{
    TreeDrawing drawing{std::move(tree), {}, {}, 0};
    if (layout == picture::PictureLayout::Level) {
        drawing.places = picture::levelPlaces(drawing.tree);
    } else {
        picture::PictureSettings settings;
        settings.look = picture::PictureLook::Window;
        settings.layout = layout;
        drawing.places = picture::pictureGeometry(drawing.tree, settings).places;
    }
    drawing.range = picture::qtSize(picture::pictureSize(drawing.places));
    if (!drawing.tree.empty())
        drawing.centreX = static_cast<qint64>(drawing.places.x[0]);
    return drawing;
}

TreeDrawing prepareDrawing(Graph& graph, picture::PictureLayout layout)
{
    buildLevels(graph);
    return layOut(picture::snapshotTree(graph), layout);
}

void showDrawing(TreeDrawing drawing, TreeBox& box)
{
    const QSize view = box.viewFor(drawing.range);
    qint64 x = 0;
    if (drawing.range.width() > view.width())
        x = std::clamp<qint64>(drawing.centreX - view.width() / 2, 0, drawing.range.width() - view.width());
    box.showTree(std::move(drawing.tree), std::move(drawing.places), drawing.range, QPoint(static_cast<int>(x), 0));
}

void drawTree(Graph& graph, TreeBox& box, picture::PictureLayout layout)
{
    showDrawing(prepareDrawing(graph, layout), box);
}

} // namespace qm::ui
