#pragma once
#include "core/graph.h"
#include "picture/qt/tree_painter.h"
#include "picture/picture_settings.h"
#include "picture/tree_places.h"
#include "picture/tree_snapshot.h"

#include <QAbstractScrollArea>
#include <QImage>

#include <vector>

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
//
// The picture zooms: Ctrl with the wheel about the point under the mouse,
// zoomIn() and zoomOut() (Ctrl++ and Ctrl+-) about the middle of the view,
// actualSize() (Ctrl+0) back to the start's 1:1. Zooming moves the places,
// not the marks, which keep their size, so zooming in makes room for the
// numbers: a number is drawn only where its box meets no other vertex's
// number or circle. Zoomed out below 1:1 of a picture with more marks than
// the view can tell apart, it draws one of those that fall on the same few
// pixels, so any view costs what fits on the screen.
class TreeBox : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit TreeBox(QWidget* parent = nullptr);

    // The scrollable width and height.
    QSize range() const { return range_; }
    void setRange(QSize range);

    // Shows `tree` at its places (scroll range for their size, as drawTree
    // gives it) at 1:1, scrolled to `position`, nothing marked.
    void showTree(TreeSnapshot tree, TreePlaces places, QSize range, QPoint position);
    // The picture goes white; the range stays.
    void blank();

    // The size of the view for a scroll range: the box less the scroll bars
    // that range needs. Known before the box lays its bars out.
    QSize viewFor(QSize range) const;

    // The tree shown (empty while the picture is white), where it stands at
    // 1:1, and the font of its numbers: the picture's own, whatever style the
    // box is given.
    const TreeSnapshot& tree() const { return tree_; }
    const TreePlaces& places() const { return places_; }
    const QFont& treeFont() const { return font_; }

    // The zoom: shown pixels per picture pixel, 1 at the start.
    double zoom() const { return zoom_; }
    void zoomIn();
    void zoomOut();
    void actualSize();
    // Zooms by `factor` (within the bounds), keeping the picture's point
    // under `anchor` (in the view) where it is.
    void zoomBy(double factor, QPointF anchor);
    // Where the tree's places stand as shown now.
    const TreePlaces& shownPlaces() const { return zoom_ == 1 ? places_ : shown_; }

    // An embedding's image marked (imageTable's, by vertex), or nothing.
    void markImage(std::vector<i32> patternOf);
    void clearImage();
    const std::vector<i32>& image() const { return image_; }
    // Scrolls so that the vertex at flat index k of the snapshot is in the
    // middle of the view, as near as the range lets it come.
    void reveal(std::size_t k);

    // The pixels of `area` of the picture as shown (its zoomed coordinates),
    // painted as the box paints them when that area is in view, at `ratio`
    // device pixels a picture pixel; the box paints at its screen's ratio.
    QImage paintedArea(const QRect& area, qreal ratio = 1) const;

signals:
    void zoomChanged(double zoom);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void updateScrollBars();
    // The bounds of the zoom for the picture and the view.
    double leastZoom() const;
    double mostZoom() const;

    TreeSnapshot tree_;
    TreePlaces places_;
    TreePlaces shown_; // at the zoom, when it is not 1
    double zoom_ = 1;
    int wheelRemainder_ = 0;
    std::vector<i32> image_;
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
// needs, laid out by `layout` (the window's look: the level layout as
// levelPlaces, the tidy one on the same grid). Linear in the tree's size;
// touches no widget, so it may run beside the window's thread.
TreeDrawing prepareDrawing(Graph& graph, picture::PictureLayout layout = picture::PictureLayout::Level);
// The same for a snapshot already taken.
TreeDrawing layOut(TreeSnapshot tree, picture::PictureLayout layout);
// Shows the drawing in the box: white, then every mark and line. A tree
// wider than the box opens with its root in the middle of the view;
// otherwise the box is scrolled to the top-left corner. Painting later reads
// only what is in view.
void showDrawing(TreeDrawing drawing, TreeBox& box);
// Both at once.
void drawTree(Graph& graph, TreeBox& box, picture::PictureLayout layout = picture::PictureLayout::Level);

} // namespace qm::ui
