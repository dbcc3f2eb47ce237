#include "tree_picture.h"

#include "analysis/rooting.h"

#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <vector>

namespace qm::ui {

namespace {

constexpr qint64 columnStep = 30;
constexpr qint64 rowStep = 20;
constexpr qint64 top = 20;
// Beyond this a coordinate is far outside the picture whatever its value.
constexpr qint64 farAway = 1'000'000'000;

int clamped(qint64 value) { return static_cast<int>(std::clamp<qint64>(value, -farAway, farAway)); }

class TreePainter {
public:
    TreePainter(QImage& image, const QFont& font) : painter_(&image)
    {
        painter_.setFont(font);
        painter_.setBrush(Qt::white);
        painter_.setBackground(Qt::white);
        painter_.setBackgroundMode(Qt::OpaqueMode);
    }

    // Number at (x + 5, y - 5) on white, then the circle of the 7 x 7 box
    // around (x, y).
    void mark(i32 vertex, qint64 x, qint64 y)
    {
        if (x - 3 >= pictureSide || y - 5 >= pictureSide)
            return;
        const QPoint at(clamped(x), clamped(y));
        painter_.setPen(Qt::black);
        painter_.drawText(QRect(at.x() + 5, at.y() - 5, pictureSide, pictureSide),
                          Qt::AlignLeft | Qt::AlignTop | Qt::TextDontClip, QString::number(vertex));
        painter_.setPen(blue_);
        painter_.drawEllipse(QRect(at.x() - 3, at.y() - 3, 6, 6));
    }

    void line(qint64 x1, qint64 y1, qint64 x2, qint64 y2)
    {
        if ((x1 > pictureSide && x2 > pictureSide) || y1 > pictureSide)
            return;
        painter_.setPen(blue_);
        painter_.drawLine(clamped(x1), clamped(y1), clamped(x2), clamped(y2));
    }

private:
    QPainter painter_;
    QColor blue_{0, 0, 255};
};

} // namespace

TreePicture::TreePicture(QWidget* parent)
    : QWidget(parent), image_(pictureSide, pictureSide, QImage::Format_RGB32)
{
    image_.fill(Qt::white);
    resize(pictureSide, pictureSide);
}

void TreePicture::blank(const Rect& rect)
{
    QPainter painter(&image_);
    painter.fillRect(QRect(QPoint(rect.left, rect.top), QPoint(rect.right - 1, rect.bottom - 1)), Qt::white);
    update();
}

void TreePicture::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    const QRect visible = event->rect() & image_.rect();
    if (!visible.isEmpty())
        painter.drawImage(visible.topLeft(), image_, visible);
}

TreeBox::TreeBox(QWidget* parent) : QScrollArea(parent), picture_(new TreePicture)
{
    setWidget(picture_);
    setWidgetResizable(false);
}

QSize TreeBox::range() const { return picture_->size(); }

void TreeBox::setRange(QSize range) { picture_->resize(range); }

QSize treeRange(i32 maxLevelWidth, i32 levelCount)
{
    const qint64 width = std::max<qint64>(columnStep * maxLevelWidth + 60, 315);
    const qint64 height = std::max<qint64>(rowStep * levelCount + 20, 137);
    return {static_cast<int>(std::min<qint64>(width, QWIDGETSIZE_MAX)),
            static_cast<int>(std::min<qint64>(height, QWIDGETSIZE_MAX))};
}

void drawTree(Graph& graph, TreeBox& box, const Rect& pictureRect)
{
    const i32 levelCount = graph.vertex(graph.root).height;
    std::vector<qint64> levelCursor(static_cast<std::size_t>(levelCount), 0);
    buildLevels(graph);

    box.horizontalScrollBar()->setValue(0);
    box.verticalScrollBar()->setValue(0);
    box.picture().move(0, 0);
    box.setRange(treeRange(graph.maxLevelWidth, levelCount));

    box.picture().blank(pictureRect);
    TreePainter painter(box.picture().image(), box.picture().font());
    const qint64 centreX = columnStep * graph.maxLevelWidth / 2 + 20;

    // One frame per vertex on the path from the root: where it stands and
    // how many of its children have been drawn.
    struct Frame {
        i32 vertex;
        qint64 x, y;
        std::size_t nextChild;
    };
    std::vector<Frame> path;
    auto enter = [&](i32 v, qint64 x, qint64 y) {
        painter.mark(v, x, y);
        ++levelCursor[static_cast<std::size_t>(graph.vertex(v).level)];
        path.push_back({v, x, y, 0});
    };

    enter(graph.root, centreX, top);
    while (!path.empty()) {
        Frame& frame = path.back();
        const auto children = graph.children(frame.vertex);
        if (frame.nextChild == children.size()) {
            path.pop_back();
            continue;
        }
        const i32 child = children[frame.nextChild++];
        const auto level = static_cast<std::size_t>(graph.vertex(child).level);
        const auto count = static_cast<qint64>(graph.levels[level].size());
        const qint64 x = centreX - columnStep * (count / 2 - levelCursor[level]);
        const qint64 y = frame.y + rowStep;
        painter.line(frame.x, frame.y, x, y);
        enter(child, x, y); // may reallocate `path`: `frame` is not used after this
    }
    box.picture().update();
}

} // namespace qm::ui
