#pragma once
#include "tree_places.h"

#include <cstdint>

namespace qm::picture {

struct Colour {
    std::uint8_t red = 0;
    std::uint8_t green = 0;
    std::uint8_t blue = 0;
    friend bool operator==(const Colour&, const Colour&) = default;
};

// How every painter draws what a layout places, so that the window, its
// saved pictures and draw's files look alike: each vertex a circle, outlined
// in the ink and filled with the paper, with its number beside it in the
// label ink on a box of the paper; each edge a line in the ink. The window's
// look is the default.
struct PictureStyle {
    Colour ink{0, 0, 255};
    Colour labelInk{0, 0, 0};
    Colour paper{255, 255, 255};
    double lineWidth = 1;
    // The circle fills the box of this side around its vertex.
    double markDiameter = 6;
    // The numbers' font size in pixels, and where the top-left corner of a
    // number's box stands from its vertex.
    double fontSize = 11;
    Point labelOffset{5, -5};
};

// A font's measures as fractions of its size, for a painter that has no font
// at hand to ask (the SVG writer sizes a number's box with them): those of
// DejaVu Sans, the sans serif Debian's Qt draws the window's numbers in.
struct LabelMetrics {
    double ascent = 0.928;
    double descent = 0.236;
    double digitWidth = 0.636;
};

} // namespace qm::picture
