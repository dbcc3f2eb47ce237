#pragma once
#include "tree_places.h"

#include <cmath>
#include <cstdint>
#include <utility>

namespace qm::picture {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// Where a vertex's number stands: nowhere, beside its circle, or inside it.
enum class LabelPlace { None, Beside, Inside };

// How every painter draws what a layout places, so that the window, its
// saved pictures and draw's files look alike: each vertex a circle, outlined
// in the ink and filled with the paper, with its number in the label ink;
// each edge a line in the ink. A number beside its circle stands on a box
// of the paper; one inside is centred in it. An embedding's image (its
// vertices, the lines between them, and beside each the number of the
// pattern vertex it stands for, to its upper left) is drawn in the image ink
// and width. The window's look is the default.
struct PictureStyle {
    Colour ink{0, 0, 255};
    Colour labelInk{0, 0, 0};
    Colour paper{255, 255, 255};
    Colour imageInk{204, 0, 0};
    double lineWidth = 1;
    double imageLineWidth = 2.5;
    // The circle fills the box of this side around its vertex.
    double markDiameter = 6;
    // The numbers' font size in pixels.
    double fontSize = 11;
    LabelPlace labels = LabelPlace::Beside;
    // Lines end at the circles' edges rather than at their centres (where
    // the window draws them, the circles covering their ends).
    bool linesEndAtCircles = false;
    // Pixels painted smooth (antialiased) at the exact places, rather than
    // sharp at whole pixels as the window paints them.
    bool smooth = false;
    // Where the top-left corner of a number's box beside its circle stands
    // from its vertex; a pattern's number stands mirrored, to the left.
    Point labelOffset{5, -5};
    friend bool operator==(const PictureStyle&, const PictureStyle&) = default;
};

// A font's measures as fractions of its size, for a painter that has no font
// at hand to ask (the SVG and TikZ writers size a number's box with them):
// those of DejaVu Sans, the sans serif Debian's Qt draws the window's
// numbers in. digitHeight is how high a digit stands above the baseline.
struct LabelMetrics {
    double ascent = 0.928;
    double descent = 0.236;
    double digitWidth = 0.636;
    double digitHeight = 0.729;
};

// The ends of the line from `parent` to `child` as `style` draws it.
inline std::pair<Point, Point> lineEnds(Point parent, Point child, const PictureStyle& style)
{
    if (!style.linesEndAtCircles)
        return {parent, child};
    const double dx = child.x - parent.x;
    const double dy = child.y - parent.y;
    const double length = std::sqrt(dx * dx + dy * dy);
    const double radius = style.markDiameter / 2;
    if (length <= 2 * radius)
        return {parent, parent};
    const double ux = dx / length * radius;
    const double uy = dy / length * radius;
    return {{parent.x + ux, parent.y + uy}, {child.x - ux, child.y - uy}};
}

// The number of decimal digits of a vertex number (1 for 0 to 9).
inline int digitCount(std::int64_t number)
{
    int digits = 1;
    for (; number >= 10; number /= 10)
        ++digits;
    return digits;
}

} // namespace qm::picture
