#include "tree_painter.h"

#include <QFontMetrics>
#include <QLineF>
#include <QPainter>
#include <QTransform>

#include <algorithm>
#include <climits>
#include <cmath>
#include <limits>
#include <utility>
#include <vector>

namespace qm::picture {

namespace {

const QColor blue(0, 0, 255);
constexpr qint64 linePiece = 1000;
// Beyond a window's edge, a line may still touch it.
constexpr qint64 pen = 2;
// Up to this many lines into one level that cross the window from outside are
// each drawn; of more, one per run of lines that cross its edges within the
// same step of 1 / crossingSteps pixel.
constexpr i32 everyLineUpTo = 256;
constexpr double crossingSteps = 4;
// Whole numbers of less than this size are written exactly in six digits.
constexpr qint64 exactBelow = 1'000'000;
// A number is drawn unclipped from the top-left corner of a box this big.
constexpr int numberBox = 1000;

// A part of the picture, in its coordinates; right and bottom included.
struct Window {
    qint64 left, top, right, bottom;
};
constexpr Window everywhere{std::numeric_limits<qint64>::min() / 4, std::numeric_limits<qint64>::min() / 4,
                            std::numeric_limits<qint64>::max() / 4, std::numeric_limits<qint64>::max() / 4};

// Marks and lines as the picture draws them, at picture coordinates less the
// origin: a vertex's number at (x + 5, y - 5) on white, then the circle of
// the 7 x 7 box around (x, y), outlined in blue and filled white; lines in
// blue, handed to the painter in batches, each ended by a mark.
class StrokeDrawer {
public:
    StrokeDrawer(QPainter& painter, const QFont& font, QPoint origin, StrokeTarget target, Window window)
        : painter_(painter), base_(painter.worldTransform()), originX_(origin.x()), originY_(origin.y()),
          target_(target), window_(window)
    {
        painter.setFont(font);
        painter.setBrush(Qt::white);
        painter.setBackground(Qt::white);
        painter.setBackgroundMode(Qt::OpaqueMode);
    }

    void mark(qint64 markX, qint64 markY, i32 vertex)
    {
        flush();
        const int x = static_cast<int>(markX - originX_);
        const int y = static_cast<int>(markY - originY_);
        painter_.setPen(Qt::black);
        painter_.drawText(QRect(x + 5, y - 5, numberBox, numberBox), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                          QString::number(vertex));
        painter_.setPen(blue);
        painter_.drawEllipse(QRect(x - 3, y - 3, 6, 6));
    }

    // For pixels: the line, or the pieces of it that reach the window.
    void line(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
    {
        const qint64 from = std::min(x1, x2);
        const qint64 to = std::max(x1, x2);
        if (target_ == StrokeTarget::Vector || to - from <= linePiece) {
            segment(QPointF(static_cast<double>(x1), static_cast<double>(y1)),
                    QPointF(static_cast<double>(x2), static_cast<double>(y2)));
            return;
        }
        const auto at = [&](qint64 x) {
            return QPointF(static_cast<double>(x),
                           static_cast<double>(y1)
                               + static_cast<double>(y2 - y1) * static_cast<double>(x - x1)
                                     / static_cast<double>(x2 - x1));
        };
        const qint64 first = std::max(from, window_.left - pen) / linePiece;
        const qint64 last = std::min(to, window_.right + pen) / linePiece;
        for (qint64 piece = first; piece <= last; ++piece)
            segment(at(std::max(from, piece * linePiece)), at(std::min(to, (piece + 1) * linePiece)));
    }

    // A straight stroke between two points of the picture, whole.
    void segment(QPointF from, QPointF to)
    {
        const QPointF origin(static_cast<double>(originX_), static_cast<double>(originY_));
        lines_.emplace_back(from - origin, to - origin);
    }

    // Strokes from now on are painted in the frame whose (0, 0) is (x, y) of
    // the picture.
    void setFrame(qint64 x, qint64 y)
    {
        if (x == originX_ && y == originY_)
            return;
        flush();
        originX_ = x;
        originY_ = y;
        painter_.setWorldTransform(QTransform::fromTranslate(static_cast<double>(x), static_cast<double>(y)) * base_);
    }

    void flush()
    {
        if (lines_.empty())
            return;
        painter_.setPen(blue);
        painter_.drawLines(lines_.data(), static_cast<int>(lines_.size()));
        lines_.clear();
    }

private:
    QPainter& painter_;
    QTransform base_;
    qint64 originX_;
    qint64 originY_;
    StrokeTarget target_;
    Window window_;
    std::vector<QLineF> lines_;
};

// One mark or line in the drawing order: the line into a vertex comes right
// before the vertex's mark, and both right after its parent's subtree part
// that precedes it.
struct Stroke {
    i32 order;
    bool isMark;
    i32 vertex;
    qint64 x1, y1, x2, y2; // a mark stands at (x1, y1)

    friend bool operator<(const Stroke& a, const Stroke& b)
    {
        return std::pair(a.order, a.isMark) < std::pair(b.order, b.isMark);
    }
};

// The first rank after `first`, within [first, end), whose key differs from
// the key of `first`. The key must be monotone on the range, so equal keys
// form one run, found by galloping.
template <class Key> i32 runEnd(i32 first, i32 end, const Key& key)
{
    const auto runKey = key(first);
    qint64 same = first;
    qint64 step = 1;
    qint64 differs = end;
    while (same + step < end) {
        if (key(static_cast<i32>(same + step)) != runKey) {
            differs = same + step;
            break;
        }
        same += step;
        step *= 2;
    }
    while (differs - same > 1) {
        const qint64 middle = same + (differs - same) / 2;
        (key(static_cast<i32>(middle)) == runKey ? same : differs) = middle;
    }
    return static_cast<i32>(differs);
}

// Paints the strokes of a tree that touch one window of the picture, found
// from the ranks alone: a level's marks in view are a range of ranks, and so
// are the lines into a level, whose two ends both move right with the rank.
//
// Very many lines may cross the window from outside (a parent far to the
// right of its children on the left). Those lines differ in view only by
// where they cross its edges, so of a run that crosses both edges within the
// same quarter pixel only one is drawn; runs are cut where a mark falls
// between them in the drawing order, which keeps every overlap as it was.
class WindowPainter {
public:
    WindowPainter(const TreeSnapshot& tree, const QFont& font, Window window)
        : tree_(tree), layout_(tree.maxLevelWidth), window_(window), font_(font)
    {
    }

    // Paints into `painter`, whose (0, 0) is `origin` of the picture.
    void paint(QPainter& painter, QPoint origin)
    {
        if (tree_.empty())
            return;
        collectMarks();
        for (i32 row = TreeLayout::firstRowFrom(window_.top - TreeLayout::rowStep - 1, tree_.rowCount());
             row + 1 < static_cast<i32>(tree_.rowCount()) && TreeLayout::y(row) <= window_.bottom + 1; ++row)
            collectLines(static_cast<std::size_t>(row));
        std::sort(strokes_.begin(), strokes_.end());

        StrokeDrawer draw(painter, font_, origin, StrokeTarget::Pixels, window_);
        for (const Stroke& stroke : strokes_) {
            if (stroke.isMark)
                draw.mark(stroke.x1, stroke.y1, stroke.vertex);
            else
                draw.line(stroke.x1, stroke.y1, stroke.x2, stroke.y2);
        }
        draw.flush();
    }

private:
    void collectMarks()
    {
        const QFontMetrics metrics(font_);
        int digitWidth = 0;
        for (char digit = '0'; digit <= '9'; ++digit)
            digitWidth = std::max(digitWidth, metrics.horizontalAdvance(QLatin1Char(digit)));
        const auto digits = QString::number(tree_.levels.vertices().size()).size();
        const qint64 numberWidth = digitWidth * digits + 2;
        const qint64 above = std::max(metrics.height() - 5, 3) + 1; // the number's foot below the centre

        const i32 rows = static_cast<i32>(tree_.rowCount());
        for (i32 row = TreeLayout::firstRowFrom(window_.top - above, tree_.rowCount());
             row < rows && TreeLayout::y(row) - 5 <= window_.bottom; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const i32 size = tree_.rowSize(r);
            const auto vertices = tree_.levels[r];
            const auto orders = tree_.rowOf(tree_.drawOrder, r);
            const i32 last = layout_.firstRankAfter(window_.right + 3 + 1, size);
            for (i32 k = layout_.firstRankFrom(window_.left - 5 - numberWidth, size); k < last; ++k) {
                const auto at = static_cast<std::size_t>(k);
                strokes_.push_back({orders[at], true, vertices[at], layout_.x(k, size), TreeLayout::y(row), 0, 0});
                markOrders_.push_back(orders[at]);
            }
        }
        std::sort(markOrders_.begin(), markOrders_.end());
    }

    // The lines from level `row` to level row + 1 that touch the window.
    void collectLines(std::size_t row)
    {
        const i32 parentSize = tree_.rowSize(row);
        const i32 childSize = tree_.rowSize(row + 1);
        const auto parents = tree_.rowOf(tree_.parentRank, row + 1);
        const auto orders = tree_.rowOf(tree_.drawOrder, row + 1);
        const qint64 parentY = TreeLayout::y(static_cast<qint64>(row));
        const qint64 left = window_.left - pen;
        const qint64 right = window_.right + pen;

        auto parentX = [&](i32 k) { return layout_.x(parents[static_cast<std::size_t>(k)], parentSize); };
        auto childX = [&](i32 k) { return layout_.x(k, childSize); };
        auto childrenFrom = [&](i32 parent) {
            return static_cast<i32>(std::lower_bound(parents.begin(), parents.end(), parent) - parents.begin());
        };
        // Where line k crosses x, in steps of 1 / crossingSteps pixel.
        auto crossing = [&](i32 k, qint64 x) {
            const double xp = static_cast<double>(parentX(k));
            const double y = static_cast<double>(parentY)
                             + static_cast<double>(TreeLayout::rowStep) * (xp - static_cast<double>(x))
                                   / (xp - static_cast<double>(childX(k)));
            return static_cast<qint64>(std::floor(y * crossingSteps));
        };
        auto line = [&](i32 k) {
            strokes_.push_back({orders[static_cast<std::size_t>(k)], false, 0, parentX(k), parentY, childX(k),
                                parentY + TreeLayout::rowStep});
        };
        // Where the marks fall among this level's lines: lines before cuts[i]
        // come before mark i in the drawing order, the others after it.
        cuts_.clear();
        for (i32 mark : markOrders_)
            cuts_.push_back(static_cast<i32>(std::upper_bound(orders.begin(), orders.end(), mark) - orders.begin()));
        // One line per run of like lines in [first, end), no run spanning a
        // mark; each line when there are few.
        auto runs = [&](i32 first, i32 end, const auto& key) {
            if (end - first <= everyLineUpTo) {
                for (i32 k = first; k < end; ++k)
                    line(k);
                return;
            }
            for (i32 k = first; k < end;) {
                i32 next = runEnd(k, end, key);
                if (const auto cut = std::upper_bound(cuts_.begin(), cuts_.end(), k); cut != cuts_.end())
                    next = std::min(next, *cut);
                line(k);
                k = next;
            }
        };

        const i32 childrenInFrom = layout_.firstRankFrom(left, childSize);
        const i32 childrenInEnd = layout_.firstRankAfter(right, childSize);
        const i32 parentsInFrom = layout_.firstRankFrom(left, parentSize);
        const i32 parentsInEnd = layout_.firstRankAfter(right, parentSize);

        for (i32 k = childrenInFrom; k < childrenInEnd; ++k)
            line(k);
        for (i32 parent = parentsInFrom; parent < parentsInEnd; ++parent) {
            const i32 first = childrenFrom(parent);
            const i32 end = childrenFrom(parent + 1);
            runs(first, std::min(end, childrenInFrom), [&](i32 k) { return crossing(k, left); });
            runs(std::max(first, childrenInEnd), end, [&](i32 k) { return crossing(k, right); });
        }
        auto across = [&](i32 k) { return std::pair(crossing(k, left), crossing(k, right)); };
        runs(childrenFrom(parentsInEnd), childrenInFrom, across); // children left, parents right
        runs(childrenInEnd, childrenFrom(parentsInFrom), across); // children right, parents left
    }

    const TreeSnapshot& tree_;
    TreeLayout layout_;
    Window window_;
    QFont font_;
    std::vector<Stroke> strokes_;
    std::vector<i32> markOrders_;
    std::vector<i32> cuts_;
};

// An area's strokes are painted on a canvas that reaches a line piece beyond
// it on every side, so that Qt never cuts a line or a piece of one.
constexpr int canvasMargin = linePiece + 8;
constexpr int canvasRowMargin = 2 * TreeLayout::rowStep;

} // namespace

QFont pictureFont()
{
    QFont font(QStringLiteral("MS Sans Serif"));
    font.setStyleHint(QFont::SansSerif);
    font.setPixelSize(11);
    return font;
}

QSize treeRange(i32 maxLevelWidth, i32 levelCount)
{
    const qint64 width = std::max<qint64>(TreeLayout::columnStep * maxLevelWidth + 60, 315);
    const qint64 height = std::max<qint64>(TreeLayout::rowStep * levelCount + 20, 137);
    return {static_cast<int>(std::min<qint64>(width, INT_MAX)), static_cast<int>(std::min<qint64>(height, INT_MAX))};
}

QSize treeRange(const TreeSnapshot& tree) { return treeRange(tree.maxLevelWidth, static_cast<i32>(tree.rowCount())); }

QImage paintedArea(const TreeSnapshot& tree, const QFont& font, const QRect& area, qreal ratio)
{
    // The canvas's margins are whole device pixels, so the area starts on one.
    const auto device = [ratio](int logical) { return static_cast<int>(std::ceil(logical * ratio)); };
    const int marginX = device(canvasMargin);
    const int marginY = device(canvasRowMargin);
    const int width = device(area.width());
    const int height = device(area.height());
    QImage canvas(width + 2 * marginX, height + 2 * marginY, QImage::Format_RGB32);
    canvas.setDevicePixelRatio(ratio);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    painter.translate(marginX / ratio, marginY / ratio);
    const qint64 left = area.left();
    const qint64 top = area.top();
    WindowPainter(tree, font, {left, top, left + area.width() - 1, top + area.height() - 1})
        .paint(painter, area.topLeft());
    painter.end();
    QImage view = canvas.copy(marginX, marginY, width, height);
    view.setDevicePixelRatio(ratio);
    return view;
}

qint64 exactInSixDigits(qint64 value)
{
    qint64 unit = 1;
    while (value / unit >= 1'000'000)
        unit *= 10;
    return (value + unit - 1) / unit * unit;
}

TreeStrokes::TreeStrokes(const TreeSnapshot& tree, const QFont& font, StrokeTarget target)
    : tree_(tree), font_(font), target_(target)
{
    const std::size_t n = tree.levels.vertices().size();
    byOrder_.resize(n);
    rowOf_.resize(n);
    for (std::size_t row = 0; row < tree.rowCount(); ++row)
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k)
            rowOf_[k] = static_cast<i32>(row);
    for (std::size_t k = 0; k < n; ++k)
        byOrder_[static_cast<std::size_t>(tree.drawOrder[k])] = static_cast<i32>(k);
}

void TreeStrokes::paint(QPainter& painter, i32 from, i32 to) const
{
    const TreeLayout layout(tree_.maxLevelWidth);
    const auto vertices = tree_.levels.vertices();
    const QTransform transform = painter.worldTransform();
    StrokeDrawer draw(painter, font_, QPoint(0, 0), target_, everywhere);
    const auto point = [](qint64 x, qint64 y) { return QPointF(static_cast<double>(x), static_cast<double>(y)); };
    for (i32 order = std::max(from, 0); order < std::min(to, vertexCount()); ++order) {
        const auto k = static_cast<std::size_t>(byOrder_[static_cast<std::size_t>(order)]);
        const auto row = static_cast<std::size_t>(rowOf_[k]);
        const qint64 x = layout.x(static_cast<qint64>(k - tree_.levels.rowStart(row)), tree_.rowSize(row));
        const qint64 y = TreeLayout::y(static_cast<qint64>(row));
        const qint64 parentX = row > 0 ? layout.x(tree_.parentRank[k], tree_.rowSize(row - 1)) : 0;
        const qint64 parentY = y - TreeLayout::rowStep;
        if (target_ == StrokeTarget::Pixels) {
            if (row > 0)
                draw.line(parentX, parentY, x, y);
            draw.mark(x, y, vertices[k]);
            continue;
        }
        // The vertex's frame holds its mark, and its parent's end of the line
        // where that is less than a million pixels off; a line longer than
        // that goes in two, meeting on the edge of the parent's frame that
        // faces the vertex, each part exact in its own frame.
        const qint64 frameX = x / vectorFrame * vectorFrame;
        const qint64 frameY = y / vectorFrame * vectorFrame;
        if (row > 0 && std::abs(parentX - frameX) >= exactBelow) {
            const qint64 parentFrameX = parentX / vectorFrame * vectorFrame;
            const qint64 meetX = parentX < x ? parentFrameX + vectorFrame : parentFrameX;
            const QPointF meet(static_cast<double>(meetX),
                               static_cast<double>(parentY)
                                   + static_cast<double>(TreeLayout::rowStep) * static_cast<double>(meetX - parentX)
                                         / static_cast<double>(x - parentX));
            draw.setFrame(parentFrameX, frameY);
            draw.segment(point(parentX, parentY), meet);
            draw.setFrame(frameX, frameY);
            draw.segment(meet, point(x, y));
        } else {
            draw.setFrame(frameX, frameY);
            if (row > 0)
                draw.segment(point(parentX, parentY), point(x, y));
        }
        draw.mark(x, y, vertices[k]);
    }
    draw.flush();
    painter.setWorldTransform(transform);
}

} // namespace qm::picture
