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
// as the widest number of the tree, a pattern's as the widest of the tree's
// too (whatever image is marked, the same for every view).
MarkReach markReach(const TreeSnapshot& tree, const QFont& font, const PictureStyle& style)
{
    const QFontMetrics metrics(font);
    int digitWidth = 0;
    for (char digit = '0'; digit <= '9'; ++digit)
        digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QLatin1Char(digit)));
    const auto digits = QString::number(tree.vertexCount()).size();
    const double numberWidth = digitWidth * static_cast<double>(digits) + 2;
    const double radius = std::max(style.markDiameter / 2 + style.imageLineWidth,
                                   style.labels == LabelPlace::Inside ? numberWidth / 2 : 0.0);
    const double beside = style.labelOffset.x + numberWidth;
    return {std::max(radius, beside) + 1, std::max(radius, beside),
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
                                 View view, ImageMarks image, bool wholePixels)
    : painter_(painter), style_(style), origin_(origin), view_(view), image_(image), wholePixels_(wholePixels)
{
    painter.setFont(font);
    painter.setBrush(qtColour(style.paper));
    painter.setBackground(qtColour(style.paper));
    painter.setBackgroundMode(Qt::OpaqueMode);
}

double QtStrokePainter::place(double value) const { return wholePixels_ ? std::round(value) : value; }

void QtStrokePainter::number(i32 value, QPointF corner, Qt::Alignment alignment, Colour ink)
{
    painter_.setPen(qtColour(ink));
    const double left = alignment & Qt::AlignRight ? corner.x() - numberBox : corner.x();
    painter_.drawText(QRectF(left, corner.y(), numberBox, numberBox), alignment | Qt::AlignTop | Qt::TextDontClip,
                      QString::number(value));
}

void QtStrokePainter::mark(Point at, i32 vertex, bool numbered)
{
    flush();
    const double x = place(at.x - origin_.x);
    const double y = place(at.y - origin_.y);
    const i32 pattern = image_.of(vertex);
    const QPen pen = pattern != 0 ? QPen(qtColour(style_.imageInk), style_.imageLineWidth)
                                  : QPen(qtColour(style_.ink), style_.lineWidth);
    const QPointF beside(x + place(style_.labelOffset.x), y + place(style_.labelOffset.y));
    const QPointF mirrored(x - place(style_.labelOffset.x), y + place(style_.labelOffset.y));
    const auto circle = [&] {
        painter_.setPen(pen);
        if (wholePixels_) {
            const int side = pixel(style_.markDiameter);
            painter_.drawEllipse(QRect(pixel(x) - side / 2, pixel(y) - side / 2, side, side));
        } else {
            const double radius = style_.markDiameter / 2;
            painter_.drawEllipse(QPointF(x, y), radius, radius);
        }
    };
    if (style_.labels == LabelPlace::Beside) {
        if (numbered)
            number(vertex, beside, Qt::AlignLeft, style_.labelInk);
        if (pattern != 0)
            number(pattern, mirrored, Qt::AlignRight, style_.imageInk);
        circle();
        return;
    }
    circle();
    if (style_.labels == LabelPlace::Inside && numbered) {
        painter_.setPen(qtColour(style_.labelInk));
        painter_.setBackgroundMode(Qt::TransparentMode);
        painter_.drawText(QRectF(x - numberBox / 2.0, y - numberBox / 2.0, numberBox, numberBox),
                          Qt::AlignCenter | Qt::TextDontClip, QString::number(vertex));
        painter_.setBackgroundMode(Qt::OpaqueMode);
    }
    if (pattern != 0)
        number(pattern, mirrored, Qt::AlignRight, style_.imageInk);
}

void QtStrokePainter::line(Point from, Point to, i32 vertex, i32 parentVertex)
{
    const auto [parent, child] = lineEnds(from, to, style_);
    std::vector<QLineF>& lines = image_.holdsLine(vertex, parentVertex) ? imageLines_ : lines_;
    const double left = std::min(parent.x, child.x);
    const double right = std::max(parent.x, child.x);
    if (right - left <= linePiece) {
        segment(lines, QPointF(parent.x, parent.y), QPointF(child.x, child.y));
        return;
    }
    const auto at = [&](double x) {
        return QPointF(x, parent.y + (child.y - parent.y) * (x - parent.x) / (child.x - parent.x));
    };
    const double first = std::floor(std::max(left, view_.left - linePen) / linePiece);
    const double last = std::floor(std::min(right, view_.right + linePen) / linePiece);
    for (double piece = first; piece <= last; ++piece)
        segment(lines, at(std::max(left, piece * linePiece)), at(std::min(right, (piece + 1) * linePiece)));
}

void QtStrokePainter::segment(std::vector<QLineF>& lines, QPointF from, QPointF to)
{
    const QPointF origin(origin_.x, origin_.y);
    lines.emplace_back(from - origin, to - origin);
}

void QtStrokePainter::flush()
{
    if (!lines_.empty()) {
        painter_.setPen(QPen(qtColour(style_.ink), style_.lineWidth));
        painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        lines_.clear();
    }
    if (!imageLines_.empty()) {
        painter_.setPen(QPen(qtColour(style_.imageInk), style_.imageLineWidth));
        painter_.drawLines(imageLines_.data(), static_cast<int>(imageLines_.size()));
        imageLines_.clear();
    }
}

QImage paintedArea(const TreeSnapshot& tree, const TreePlaces& places, const QFont& font, const QRect& area,
                   qreal ratio, const PictureStyle& style, ImageMarks image)
{
    return paintedArea(tree, places, font, area, ratio, style, image, {});
}

QImage paintedArea(const TreeSnapshot& tree, const TreePlaces& places, const QFont& font, const QRect& area,
                   qreal ratio, const PictureStyle& style, ImageMarks image, BoxDetail detail)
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
        QtStrokePainter draw(painter, font, style, {left, top}, view, image);
        ViewDetail shown;
        if (detail.clearNumbersOnly) {
            const QFontMetrics metrics(font);
            int digitWidth = 0;
            for (char digit = '0'; digit <= '9'; ++digit)
                digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QLatin1Char(digit)));
            shown.labels = LabelRule{.digitWidth = static_cast<double>(digitWidth),
                                     .padding = 0,
                                     .height = static_cast<double>(metrics.height()),
                                     .offset = style.labelOffset,
                                     .radius = style.markDiameter / 2};
        }
        if (detail.coarse) {
            shown.markCell = std::max(2.0, style.markDiameter / 2);
            shown.lineCell = 1;
        }
        for (const Stroke& stroke : strokesInView(tree, places, view, markReach(tree, font, style), shown)) {
            if (stroke.isMark)
                draw.mark(stroke.from, stroke.vertex, stroke.numbered);
            else
                draw.line(stroke.from, stroke.to, stroke.vertex, stroke.parentVertex);
        }
        draw.flush();
    }
    painter.end();
    QImage shown = canvas.copy(marginX, marginY, width, height);
    shown.setDevicePixelRatio(ratio);
    return shown;
}

} // namespace qm::picture
