#pragma once
#include "tree_snapshot.h"

#include <QFont>
#include <QImage>
#include <QRect>
#include <QSize>

class QPainter;

namespace qm::picture {

// The font of the vertex numbers, the one the window asks for: "MS Sans
// Serif" at 11 pixels, or the system's sans serif where that is missing.
QFont pictureFont();

// The scroll range of a tree of these dimensions: 30 x maxLevelWidth + 60 by
// 20 x levelCount + 20, at least 315 x 137 (and at most the largest int).
// The whole picture, the size of a saved one.
QSize treeRange(i32 maxLevelWidth, i32 levelCount);
QSize treeRange(const TreeSnapshot& tree);

// What the strokes are painted for. How Qt rasterises a line depends on
// where it is cut, so for pixels a line longer than a piece goes as its
// pieces between multiples of the piece width, and every view of the picture
// shows it the same. A vector file takes each line whole; as Qt's SVG
// generator writes numbers with six significant digits, its strokes are
// painted in frames (painter translations) a multiple of 100,000 pixels
// apart, so that a mark's coordinates in its frame are exact however large
// the picture.
enum class StrokeTarget { Pixels, Vector };

// The frames' spacing, and the least number at or above `value` that six
// significant digits write exactly.
inline constexpr qint64 vectorFrame = 100'000;
qint64 exactInSixDigits(qint64 value);

// The pixels of `area` of the picture (its coordinates), on white, at
// `ratio` device pixels a picture pixel (the image carries that ratio): what
// the box shows when that area is in view. Costs what is in the area: the
// strokes that touch it are found from the ranks alone, and of very many
// lines that cross it alike from outside one is drawn.
QImage paintedArea(const TreeSnapshot& tree, const QFont& font, const QRect& area, qreal ratio = 1);

// The whole picture as a sequence of strokes in the drawing order: vertex by
// vertex in depth-first order, each but the root the line from its parent
// and then its mark. paint() paints the strokes of the vertices whose places
// in that order are in [from, to), with the painter's (0, 0) at the
// picture's (the painter's transform is its own meanwhile), so a long tree
// can go to the painter a stretch at a time. Linear in the tree's size.
class TreeStrokes {
public:
    TreeStrokes(const TreeSnapshot& tree, const QFont& font, StrokeTarget target);

    i32 vertexCount() const { return static_cast<i32>(byOrder_.size()); }
    void paint(QPainter& painter, i32 from, i32 to) const;

private:
    const TreeSnapshot& tree_;
    QFont font_;
    StrokeTarget target_;
    std::vector<i32> byOrder_; // flat index of the vertex at each place
    std::vector<i32> rowOf_;   // level row of each flat index
};

} // namespace qm::picture
