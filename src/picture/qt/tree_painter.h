#pragma once
#include "picture/image_marks.h"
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
                   qreal ratio = 1, const PictureStyle& style = {}, ImageMarks image = {});

// What the window's box leaves out of a view: the numbers that are not
// clear of other vertices' numbers and circles, and (far out) all but one
// of the marks and lines that fall on the same few pixels.
struct BoxDetail {
    bool clearNumbersOnly = false;
    bool coarse = false;
};
QImage paintedArea(const TreeSnapshot& tree, const TreePlaces& places, const QFont& font, const QRect& area,
                   qreal ratio, const PictureStyle& style, ImageMarks image, BoxDetail detail);

// Paints strokes into a QPainter as the window does: a vertex's number in the
// font on a box of the paper beside its circle (or centred inside it), its
// circle outlined in the ink and filled with the paper, lines in the ink, an
// embedding's image in the image ink and width with the pattern's numbers,
// handed to Qt in batches (each ended by a mark). How Qt rasterises a line
// depends on where it is cut, so a line longer than a piece goes as its
// pieces between multiples of the piece width that reach `view`, and every
// view of the picture shows it the same. Coordinates are the picture's less
// `origin`, marks on whole pixels unless `wholePixels` is false (a PDF).
// Call flush() before the painter is used otherwise.
class QtStrokePainter : public StrokePainter {
public:
    QtStrokePainter(QPainter& painter, const QFont& font, const PictureStyle& style, Point origin, View view,
                    ImageMarks image = {}, bool wholePixels = true);

    void line(Point parent, Point child, i32 vertex, i32 parentVertex) override;
    void mark(Point at, i32 vertex) override { mark(at, vertex, true); }
    // The mark, its number drawn only where `numbered`.
    void mark(Point at, i32 vertex, bool numbered);
    void flush();

private:
    void segment(std::vector<QLineF>& lines, QPointF from, QPointF to);
    double place(double value) const;
    void number(i32 value, QPointF corner, Qt::Alignment alignment, Colour ink);

    QPainter& painter_;
    const PictureStyle& style_;
    Point origin_;
    View view_;
    ImageMarks image_;
    bool wholePixels_;
    std::vector<QLineF> lines_;
    std::vector<QLineF> imageLines_;
};

} // namespace qm::picture
