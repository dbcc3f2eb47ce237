#pragma once
#include "tree_places.h"

#include <optional>
#include <vector>

namespace qm::picture {

// What draws a picture's strokes: the window's Qt painter, the SVG and TikZ
// writers. Both calls carry the vertex's number (a line, its two ends'), so
// a painter may draw some vertices and the lines between them otherwise
// than the rest.
class StrokePainter {
public:
    virtual ~StrokePainter() = default;
    // The line from the place of `vertex`'s parent to the vertex's own.
    virtual void line(Point parent, Point child, i32 vertex, i32 parentVertex) = 0;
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
    Point from, to;      // a mark stands at `from`; a line runs from the parent
    i32 parentVertex = 0; // a line's
    bool numbered = true; // a mark's number is shown
};

// Where a mark's number stands, for a view that shows a number only where
// its box is clear of every other vertex's number and circle.
struct LabelRule {
    double digitWidth = 0; // a digit's advance
    double padding = 0;    // added to each box's width
    double height = 0;
    Point offset;          // the box's top-left corner from its vertex
    double radius = 0;     // a circle's
};

// What strokesInView leaves out.
struct ViewDetail {
    // Where set, each mark's `numbered` says whether its number is clear
    // (LabelRule): the same for a vertex in every view, so numbers do not
    // come and go as the view moves.
    std::optional<LabelRule> labels;
    // Above 0, for a view far out of a big tree: of the marks whose places
    // fall into one square of this side, one; of the lines whose both ends
    // fall into the same squares of lineCell, one. Such a view then costs
    // what fits on the screen rather than what is in it.
    double markCell = 0;
    double lineCell = 0;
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
std::vector<Stroke> strokesInView(const TreeSnapshot& tree, const TreePlaces& places, View view, MarkReach reach,
                                  const ViewDetail& detail = {});

} // namespace qm::picture
