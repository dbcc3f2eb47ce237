#pragma once
#include "core/graph.h"
#include "picture/qt/tree_painter.h"
#include "picture/tree_places.h"
#include "picture/tree_snapshot.h"

#include <QAbstractScrollArea>
#include <QImage>

namespace qm::ui {

using picture::TreePlaces;
using picture::TreeSnapshot;

// The size of the white picture at start-up, before a tree sets the range.
inline constexpr int pictureSide = 1000;

// A slot's scroll box (sbTree) with its picture (imView, the viewport): a
// white surface of the scroll range, on which the drawn tree is painted. Only
// the part in view is painted, from the snapshot taken when the tree was
// drawn, so a picture of any size costs no bitmap and never reads the graph.
// While the box holds the keyboard focus (its arrow keys scroll) a dotted
// frame marks it.
class TreeBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TreeBox(QWidget* parent = nullptr);

    // The scrollable width and height.
    QSize range() const { return range_; }
    void setRange(QSize range);

    // Shows `tree` at its places (scroll range for their size, as drawTree
    // gives it) scrolled to `position`.
    void showTree(TreeSnapshot tree, TreePlaces places, QSize range, QPoint position);
    // The picture goes white; the range stays.
    void blank();

    // The size of the view for a scroll range: the box less the scroll bars
    // that range needs. Known before the box lays its bars out.
    QSize viewFor(QSize range) const;

    // The tree shown (empty while the picture is white), where it stands, and
    // the font of its numbers: the picture's own, whatever style the box is
    // given.
    const TreeSnapshot& tree() const { return tree_; }
    const TreePlaces& places() const { return places_; }
    const QFont& treeFont() const { return font_; }

    // The pixels of `area` of the picture (its coordinates), painted as the
    // box paints them when that area is in view, at `ratio` device pixels a
    // picture pixel; the box paints at its screen's ratio.
    QImage paintedArea(const QRect& area, qreal ratio = 1) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void updateScrollBars();

    TreeSnapshot tree_;
    TreePlaces places_;
    QFont font_ = picture::pictureFont();
    QSize range_{pictureSide, pictureSide};
};

// A tree ready to be shown: its snapshot, places, scroll range and root
// column.
struct TreeDrawing {
    TreeSnapshot tree;
    TreePlaces places;
    QSize range;
    qint64 centreX = 0;
};

// Builds the graph's levels for its current root and takes what the picture
// needs. Linear in the tree's size; touches no widget, so it may run beside
// the window's thread.
TreeDrawing prepareDrawing(Graph& graph);
// Shows the drawing in the box: white, then every mark and line. A tree
// wider than the box opens with its root in the middle of the view;
// otherwise the box is scrolled to the top-left corner. Painting later reads
// only what is in view.
void showDrawing(TreeDrawing drawing, TreeBox& box);
// Both at once.
void drawTree(Graph& graph, TreeBox& box);

} // namespace qm::ui
