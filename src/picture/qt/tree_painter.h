#pragma once
#include "picture/picture_format.h"
#include "picture/picture_style.h"
#include "picture/tree_strokes.h"

#include <QFont>
#include <QImage>
#include <QLineF>
#include <QRect>
#include <QSize>

#include <vector>

class QPainter;

namespace qm::picture {

// The font of the vertex numbers, the one the window asks for: "MS Sans
// Serif" at the style's size in pixels (11), or the system's sans serif
// where that is missing.
QFont pictureFont(const PictureStyle& style = {});

// A picture's size as Qt's, at most the largest int a side.
QSize qtSize(PictureSize size);

// The pixels of `area` of the picture (its coordinates), on the paper, at
// `ratio` device pixels a picture pixel (the image carries that ratio): what
// the window's box shows when that area is in view. Costs what is in the
// area (strokesInView).
QImage paintedArea(const TreeSnapshot& tree, const TreePlaces& places, const QFont& font, const QRect& area,
                   qreal ratio = 1, const PictureStyle& style = {});

// Paints strokes into a QPainter as the window does: a vertex's number in the
// font on a box of the paper, its circle outlined in the ink and filled with
// the paper, lines in the ink, handed to Qt in batches (each ended by a
// mark). How Qt rasterises a line depends on where it is cut, so a line
// longer than a piece goes as its pieces between multiples of the piece
// width that reach `view`, and every view of the picture shows it the same.
// Coordinates are the picture's less `origin`. Call flush() before the
// painter is used otherwise.
class QtStrokePainter : public StrokePainter {
public:
    QtStrokePainter(QPainter& painter, const QFont& font, const PictureStyle& style, Point origin, View view);

    void line(Point parent, Point child, i32 vertex) override;
    void mark(Point at, i32 vertex) override;
    void flush();

private:
    void segment(QPointF from, QPointF to);

    QPainter& painter_;
    const PictureStyle& style_;
    Point origin_;
    View view_;
    std::vector<QLineF> lines_;
};

} // namespace qm::picture
