#pragma once
#include "tree_places.h"

#include <vector>

namespace qm::picture {

// What draws a picture's strokes: the window's Qt painter, the SVG writer.
// Both calls carry the vertex's number, so a painter may draw some vertices
// and the lines into them otherwise than the rest.
class StrokePainter {
public:
    virtual ~StrokePainter() = default;
    // The line from the place of `vertex`'s parent to the vertex's own.
    virtual void line(Point parent, Point child, i32 vertex) = 0;
    // The vertex's mark, its circle and number, at its place.
    virtual void mark(Point at, i32 vertex) = 0;
};

// The whole picture as a sequence of strokes in the drawing order: vertex by
// vertex in depth-first order, each but the root the line from its parent
// and then its mark. paint() hands a painter the strokes of the vertices
// whose places in that order are in [from, to), so a long tree can be drawn
// a stretch at a time, and stretches on threads of their own. Linear in the
// tree's size.
class TreeStrokes {
public:
    TreeStrokes(const TreeSnapshot& tree, const TreePlaces& places);

    i32 vertexCount() const { return static_cast<i32>(byOrder_.size()); }
    void paint(StrokePainter& painter, i32 from, i32 to) const;

private:
    const TreeSnapshot& tree_;
    const TreePlaces& places_;
    std::vector<i32> byOrder_; // flat index of the vertex at each place
    std::vector<i32> rowOf_;   // level row of each flat index
};

// A part of the picture, in its coordinates; right and bottom included.
struct View {
    double left, top, right, bottom;
};

// How far a mark reaches from its vertex's place, the number's box included,
// on each side: what a mark beyond a view may still show in it.
struct MarkReach {
    double left, right, up, down;
};

// One mark or line of a view, in the drawing order: the line into a vertex
// comes right before the vertex's mark.
struct Stroke {
    i32 order;
    bool isMark;
    i32 vertex;
    Point from, to; // a mark stands at `from`; a line runs from the parent
};

// How near a line may pass by a view and still show in it (its pen's width).
inline constexpr double linePen = 2;

// The strokes that touch `view`, in the drawing order, found from the ranks
// alone: a level's marks in view are a range of ranks, and so are the lines
// into a level, whose two ends both move right with the rank. Costs what is
// in the view.
//
// Very many lines may cross the view from outside (a parent far to the
// right of its children on the left). Those lines differ in view only by
// where they cross its edges, so of a run that crosses both edges within the
// same quarter pixel only one is kept; runs are cut where a mark falls
// between them in the drawing order, which keeps every overlap as it was.
std::vector<Stroke> strokesInView(const TreeSnapshot& tree, const TreePlaces& places, View view, MarkReach reach);

} // namespace qm::picture
