#pragma once
#include "tree_snapshot.h"

#include <cstddef>
#include <vector>

namespace qm::picture {

// A point of a picture, in its pixels: x to the right, y downwards, (0, 0)
// at the top-left corner.
struct Point {
    double x = 0;
    double y = 0;
    friend bool operator==(const Point&, const Point&) = default;
};

// Where a picture puts the vertices of a snapshot, and the size of the whole
// picture. Every layout keeps a level on one row, one y for all of it, the
// rows going down, and the vertices of a row in their order from left to
// right (x grows with the rank): what falls into a part of the picture is
// then found from the ranks alone, and no two lines into one level cross
// each other's ends.
struct TreePlaces {
    std::vector<double> x;    // per flat index of the snapshot
    std::vector<double> rowY; // per level row
    double width = 0;
    double height = 0;

    Point at(std::size_t k, std::size_t row) const { return {x[k], rowY[row]}; }
    // The first rank on `row` of `tree` whose x is at least `at`, or is
    // beyond `at`; the row's size when there is none.
    i32 firstRankFrom(const TreeSnapshot& tree, std::size_t row, double at) const;
    i32 firstRankAfter(const TreeSnapshot& tree, std::size_t row, double at) const;
    // The first row whose y is at least `at`; the row count when there is none.
    i32 firstRowFrom(double at) const;
};

// The level layout, the one the window opens with: level L on y = 20 + 20 L,
// the vertex of rank k on a level of c vertices at x = centreX + 30 (k -
// floor(c / 2)), with centreX = 15 maxLevelWidth + 20, the root's column. The
// picture is 30 maxLevelWidth + 60 by 20 levels + 20 pixels, at least 315 x
// 137. Linear in the tree's size.
TreePlaces levelPlaces(const TreeSnapshot& tree);
inline constexpr double levelColumnStep = 30;
inline constexpr double levelRowStep = 20;

// How a layout's places become a picture's: one unit of x (a column of the
// level layout, the least distance of two neighbours in the tidy one) and
// the step from one level to the next, in pixels; the room from the
// outermost places to the picture's edges; the least size of the picture.
struct PlacesFrame {
    double column = levelColumnStep;
    double row = levelRowStep;
    double left = 20, top = 20, right = 20, bottom = 20;
    double minWidth = 0, minHeight = 0;
};

// Each vertex's x in columns (per flat index of the snapshot, the least 0):
// the level layout's by its rank, k - floor(c / 2) from the widest level's
// middle column, as levelPlaces puts them.
std::vector<double> levelColumns(const TreeSnapshot& tree);

// The places of `columns` in `frame`: level L on y = top + L row, x = left
// + column x. Linear in the tree's size.
TreePlaces framedPlaces(const TreeSnapshot& tree, std::vector<double> columns, const PlacesFrame& frame);

// The picture `factor` times as large: every place, and its size.
void scalePlaces(TreePlaces& places, double factor);

} // namespace qm::picture
