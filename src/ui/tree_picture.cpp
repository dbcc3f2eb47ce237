#include "tree_picture.h"

#include "analysis/rooting.h"
#include "focus_button.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>
#include <vector>

namespace qm::ui {

namespace {

const QColor blue(0, 0, 255);
constexpr qint64 linePiece = pictureSide;
// Up to this many lines into one level that cross the window from outside are
// each drawn; of more, one per run of lines that cross its edges within the
// same step of 1 / crossingSteps pixel.
constexpr i32 everyLineUpTo = 256;
constexpr double crossingSteps = 4;

// A part of the picture, in its coordinates; right and bottom included.
struct Window {
    qint64 left, top, right, bottom;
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
        origin_ = origin;
        if (tree_.empty())
            return;
        collectMarks();
        for (i32 row = TreeLayout::firstRowFrom(window_.top - TreeLayout::rowStep - 1, tree_.rowCount());
             row + 1 < static_cast<i32>(tree_.rowCount()) && TreeLayout::y(row) <= window_.bottom + 1; ++row)
            collectLines(static_cast<std::size_t>(row));
        std::sort(strokes_.begin(), strokes_.end());

        painter.setFont(font_);
        painter.setBrush(Qt::white);
        painter.setBackground(Qt::white);
        painter.setBackgroundMode(Qt::OpaqueMode);
        // Lines go to the painter in batches, each ended by a mark.
        std::vector<QLineF> lines;
        for (const Stroke& stroke : strokes_) {
            if (!stroke.isMark) {
                addLine(lines, stroke);
                continue;
            }
            drawLines(painter, lines);
            drawMark(painter, stroke);
        }
        drawLines(painter, lines);
    }

private:
    static constexpr qint64 pen = 2; // beyond a window's edge, a line may still touch it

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

    // Number at (x + 5, y - 5) on white, then the circle of the 7 x 7 box
    // around (x, y).
    void drawMark(QPainter& painter, const Stroke& mark) const
    {
        const int x = static_cast<int>(mark.x1 - origin_.x());
        const int y = static_cast<int>(mark.y1 - origin_.y());
        painter.setPen(Qt::black);
        painter.drawText(QRect(x + 5, y - 5, pictureSide, pictureSide), Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip,
                         QString::number(mark.vertex));
        painter.setPen(blue);
        painter.drawEllipse(QRect(x - 3, y - 3, 6, 6));
    }

    // A line is drawn the same whatever part of the picture is in view: how Qt
    // rasterises a line depends on where it is cut, so a line no wider than a
    // piece is drawn whole, and a wider one as its pieces between multiples of
    // the piece width, of which only those that reach the window.
    void addLine(std::vector<QLineF>& lines, const Stroke& line) const
    {
        auto at = [&](qint64 x) {
            return QPointF(static_cast<double>(x - origin_.x()),
                           static_cast<double>(line.y1) - static_cast<double>(origin_.y())
                               + static_cast<double>(line.y2 - line.y1) * static_cast<double>(x - line.x1)
                                     / static_cast<double>(line.x2 - line.x1));
        };
        const qint64 from = std::min(line.x1, line.x2);
        const qint64 to = std::max(line.x1, line.x2);
        if (to - from <= linePiece) {
            lines.emplace_back(static_cast<double>(line.x1 - origin_.x()), static_cast<double>(line.y1 - origin_.y()),
                               static_cast<double>(line.x2 - origin_.x()), static_cast<double>(line.y2 - origin_.y()));
            return;
        }
        const qint64 first = std::max(from, window_.left - pen) / linePiece;
        const qint64 last = std::min(to, window_.right + pen) / linePiece;
        for (qint64 piece = first; piece <= last; ++piece)
            lines.emplace_back(at(std::max(from, piece * linePiece)), at(std::min(to, (piece + 1) * linePiece)));
    }

    static void drawLines(QPainter& painter, std::vector<QLineF>& lines)
    {
        if (lines.empty())
            return;
        painter.setPen(blue);
        painter.drawLines(lines.data(), static_cast<int>(lines.size()));
        lines.clear();
    }

    const TreeSnapshot& tree_;
    TreeLayout layout_;
    Window window_;
    QFont font_;
    QPoint origin_;
    std::vector<Stroke> strokes_;
    std::vector<i32> markOrders_;
    std::vector<i32> cuts_;
};

// A window's strokes are painted on a canvas that reaches a line piece beyond
// it on every side, so that Qt never cuts a line or a piece of one.
constexpr int canvasMargin = linePiece + 8;
constexpr int canvasRowMargin = 2 * TreeLayout::rowStep;

} // namespace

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

void TreeBox::showTree(TreeSnapshot tree, QSize range, QPoint position)
{
    tree_ = std::move(tree);
    setRange(range);
    horizontalScrollBar()->setValue(position.x());
    verticalScrollBar()->setValue(position.y());
    viewport()->update();
}

void TreeBox::blank()
{
    tree_ = {};
    viewport()->update();
}

QImage TreeBox::paintedArea(const QRect& area) const
{
    QImage canvas(area.width() + 2 * canvasMargin, area.height() + 2 * canvasRowMargin, QImage::Format_RGB32);
    canvas.fill(Qt::white);
    QPainter painter(&canvas);
    const qint64 left = area.left();
    const qint64 top = area.top();
    WindowPainter(tree_, viewport()->font(), {left, top, left + area.width() - 1, top + area.height() - 1})
        .paint(painter, area.topLeft() - QPoint(canvasMargin, canvasRowMargin));
    painter.end();
    return canvas.copy(canvasMargin, canvasRowMargin, area.width(), area.height());
}

void TreeBox::paintEvent(QPaintEvent*)
{
    const QImage view = paintedArea(
        QRect(horizontalScrollBar()->value(), verticalScrollBar()->value(), viewport()->width(), viewport()->height()));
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

QSize treeRange(i32 maxLevelWidth, i32 levelCount)
{
    const qint64 width = std::max<qint64>(TreeLayout::columnStep * maxLevelWidth + 60, 315);
    const qint64 height = std::max<qint64>(TreeLayout::rowStep * levelCount + 20, 137);
    return {static_cast<int>(std::min<qint64>(width, INT_MAX)), static_cast<int>(std::min<qint64>(height, INT_MAX))};
}

TreeDrawing prepareDrawing(Graph& graph)
{
    buildLevels(graph);
    TreeDrawing drawing{snapshotTree(graph), {}, TreeLayout(graph.maxLevelWidth).centreX};
    drawing.range = treeRange(graph.maxLevelWidth, static_cast<i32>(drawing.tree.rowCount()));
    return drawing;
}

void showDrawing(TreeDrawing drawing, TreeBox& box)
{
    const QSize view = box.viewFor(drawing.range);
    qint64 x = 0;
    if (drawing.range.width() > view.width())
        x = std::clamp<qint64>(drawing.centreX - view.width() / 2, 0, drawing.range.width() - view.width());
    box.showTree(std::move(drawing.tree), drawing.range, QPoint(static_cast<int>(x), 0));
}

void drawTree(Graph& graph, TreeBox& box) { showDrawing(prepareDrawing(graph), box); }

} // namespace qm::ui
