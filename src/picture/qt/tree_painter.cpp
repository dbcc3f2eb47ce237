#include "tree_painter.h"

#include <QFontMetrics>
#include <QPainter>

#include <algorithm>
#include <climits>
#include <cmath>

namespace qm::picture {

namespace {

constexpr double linePiece = 1000;
// A number is drawn unclipped from the top-left corner of a box this big.
constexpr int numberBox = 1000;

QColor qtColour(Colour colour) { return QColor(colour.red, colour.green, colour.blue); }
int pixel(double value) { return static_cast<int>(std::lround(value)); }

// An area's strokes are painted on a canvas that reaches a line piece beyond
// it on every side, so that Qt never cuts a line or a piece of one.
constexpr int canvasMargin = static_cast<int>(linePiece) + 8;
constexpr int canvasRowMargin = 2 * static_cast<int>(levelRowStep);

// How far a mark reaches beyond its vertex's place, its number's box as wide
// as the widest number of the tree.
MarkReach markReach(const TreeSnapshot& tree, const QFont& font, const PictureStyle& style)
{
    const QFontMetrics metrics(font);
    int digitWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QLatin1Char(digit)));
    const auto digits = QString::number(tree.vertexCount()).size();
    const double numberWidth = digitWidth * static_cast<double>(digits) + 2;
    const double radius = style.markDiameter / 2;
    return {std::max(radius, -style.labelOffset.x) + 1, std::max(radius, style.labelOffset.x + numberWidth),
            std::max(radius, -style.labelOffset.y), std::max(metrics.height() + style.labelOffset.y, radius) + 1};
}

} // namespace

QFont pictureFont(const PictureStyle& style)
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(pixel(style.fontSize));
    return font;
}

QSize qtSize(PictureSize size)
{
    return {static_cast<int>(std::min<i64>(size.width, INT_MAX)), static_cast<int>(std::min<i64>(size.height, INT_MAX))};
}

QtStrokePainter::QtStrokePainter(QPainter& painter, const QFont& font, const PictureStyle& style, Point origin,
                                 View view)
    : painter_(painter), style_(style), origin_(origin), view_(view)
{
    painter.setFont(font);
    painter.setBrush(qtColour(style.paper));
    painter.setBackground(qtColour(style.paper));
    painter.setBackgroundMode(Qt::OpaqueMode);
}

void QtStrokePainter::mark(Point at, i32 vertex)
{
    flush();
    const int x = pixel(at.x - origin_.x);
    const int y = pixel(at.y - origin_.y);
    const int side = pixel(style_.markDiameter);
    painter_.setPen(qtColour(style_.labelInk));
    painter_.drawText(QRect(x + pixel(style_.labelOffset.x), y + pixel(style_.labelOffset.y), numberBox, numberBox),
                      Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::number(vertex));
    painter_.setPen(QPen(qtColour(style_.ink), style_.lineWidth));
    painter_.drawEllipse(QRect(x - side / 2, y - side / 2, side, side));
}

void QtStrokePainter::line(Point parent, Point child, i32)
{
    const double from = std::min(parent.x, child.x);
    const double to = std::max(parent.x, child.x);
    if (to - from <= linePiece) {
        segment(QPointF(parent.x, parent.y), QPointF(child.x, child.y));
        return;
    }
    const auto at = [&](double x) {
        return QPointF(x, parent.y + (child.y - parent.y) * (x - parent.x) / (child.x - parent.x));
    };
    const double first = std::floor(std::max(from, view_.left - linePen) / linePiece);
    const double last = std::floor(std::min(to, view_.right + linePen) / linePiece);
    for (double piece = first; piece <= last; ++piece)
        segment(at(std::max(from, piece * linePiece)), at(std::min(to, (piece + 1) * linePiece)));
}

void QtStrokePainter::segment(QPointF from, QPointF to)
{
    const QPointF origin(origin_.x, origin_.y);
    lines_.emplace_back(from - origin, to - origin);
}

void QtStrokePainter::flush()
{
    if (lines_.empty())
        return;
    painter_.setPen(QPen(qtColour(style_.ink), style_.lineWidth));
    painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
    lines_.clear();
}

QImage paintedArea(const TreeSnapshot& tree, const TreePlaces& places, const QFont& font, const QRect& area,
                   qreal ratio, const PictureStyle& style)
{
    // The canvas's margins are whole device pixels, so the area starts on one.
    const auto device = [ratio](int logical) { return static_cast<int>(std::ceil(logical * ratio)); };
    const int marginX = device(canvasMargin);
    const int marginY = device(canvasRowMargin);
    const int width = device(area.width());
    const int height = device(area.height());
    QImage canvas(width + 2 * marginX, height + 2 * marginY, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(qtColour(style.paper));
    QPainter painter(&canvas);
    painter.translate(marginX / ratio, marginY / ratio);
    const double left = area.left();
    const double top = area.top();
    const View view{left, top, left + area.width() - 1, top + area.height() - 1};
    if (!tree.empty()) {
        QtStrokePainter draw(painter, font, style, {left, top}, view);
        for (const Stroke& stroke : strokesInView(tree, places, view, markReach(tree, font, style))) {
            if (stroke.isMark)
                draw.mark(stroke.from, stroke.vertex);
            else
                draw.line(stroke.from, stroke.to, stroke.vertex);
        }
        draw.flush();
    }
    painter.end();
    QImage shown = canvas.copy(marginX, marginY, width, height);
    shown.setDevicePixelRatio(ratio);
    return shown;
}

} // namespace qm::picture
