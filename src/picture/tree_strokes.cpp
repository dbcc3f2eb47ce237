#include "tree_strokes.h"

#include "picture_style.h"

#include <algorithm>
#include <cmath>
#include <unordered_set>
#include <utility>

namespace qm::picture {

namespace {

// Up to this many lines into one level that cross the view from outside are
// each kept; of more, one per run of lines that cross its edges within the
// same step of 1 / crossingSteps pixel.
constexpr i32 everyLineUpTo = 256;
constexpr double crossingSteps = 4;
// How far above or below a view a line's end may stand and the line still
// show in it.
constexpr double lineReachY = 1;

bool drawnBefore(const Stroke& a, const Stroke& b) { return std::pair(a.order, a.isMark) < std::pair(b.order, b.isMark); }

// The first rank after `first`, within [first, end), whose key differs from
// the key of `first`. The key must be monotone on the range, so equal keys
// form one run, found by galloping.
template <class Key> i32 runEnd(i32 first, i32 end, const Key& key)
{
    const auto runKey = key(first);
    i64 same = first;
    i64 step = 1;
    i64 differs = end;
    while (same + step < end) {
        if (key(static_cast<i32>(same + step)) != runKey) {
            differs = same + step;
            break;
        }
        same += step;
        step *= 2;
    }
    while (differs - same > 1) {
        const i64 middle = same + (differs - same) / 2;
        (key(static_cast<i32>(middle)) == runKey ? same : differs) = middle;
    }
    return static_cast<i32>(differs);
}

// The square of side `cell` that holds (x, y), counted from `origin`.
struct Cell {
    i64 x, y;
    friend bool operator==(const Cell&, const Cell&) = default;
};

Cell cellOf(Point at, Point origin, double cell)
{
    return {static_cast<i64>(std::floor((at.x - origin.x) / cell)), static_cast<i64>(std::floor((at.y - origin.y) / cell))};
}

struct CellHash {
    std::size_t operator()(const Cell& c) const
    {
        return std::hash<i64>()(c.x * 1'000'003 + c.y);
    }
};

struct CellPair {
    Cell from, to;
    friend bool operator==(const CellPair&, const CellPair&) = default;
};

struct CellPairHash {
    std::size_t operator()(const CellPair& p) const
    {
        const CellHash hash;
        return hash(p.from) * 31 + hash(p.to);
    }
};

// At most this many vertices of a row within reach of a number are weighed
// one by one; more are taken to crowd it.
constexpr i32 crowdedAt = 4;
// A number is weighed against this many rows above and below at most.
constexpr i32 rowsWeighed = 4;

class ViewStrokes {
public:
    ViewStrokes(const TreeSnapshot& tree, const TreePlaces& places, View view, MarkReach reach,
                const ViewDetail& detail)
        : tree_(tree), places_(places), view_(view), reach_(reach), detail_(detail)
    {
    }

    std::vector<Stroke> collect()
    {
        if (tree_.empty())
            return {};
        collectMarks();
        const auto rows = static_cast<i32>(tree_.rowCount());
        for (i32 row = std::max(places_.firstRowFrom(view_.top - lineReachY) - 1, 0);
             row + 1 < rows && places_.rowY[static_cast<std::size_t>(row)] <= view_.bottom + lineReachY; ++row)
            collectLines(static_cast<std::size_t>(row));
        std::sort(strokes_.begin(), strokes_.end(), drawnBefore);
        return std::move(strokes_);
    }

private:
    void collectMarks()
    {
        const auto rows = static_cast<i32>(tree_.rowCount());
        for (i32 row = places_.firstRowFrom(view_.top - reach_.down);
             row < rows && places_.rowY[static_cast<std::size_t>(row)] - reach_.up <= view_.bottom; ++row) {
            const auto r = static_cast<std::size_t>(row);
            const auto vertices = tree_.levels[r];
            const auto orders = tree_.rowOf(tree_.drawOrder, r);
            const std::size_t start = tree_.levels.rowStart(r);
            const i32 last = places_.firstRankAfter(tree_, r, view_.right + reach_.left);
            for (i32 k = places_.firstRankFrom(tree_, r, view_.left - reach_.right); k < last; ++k) {
                auto at = static_cast<std::size_t>(k);
                const Point place = places_.at(start + at, r);
                if (detail_.markCell > 0) {
                    // The next mark to weigh is the first in another square.
                    const Cell cell = cellOf(place, {view_.left, view_.top}, detail_.markCell);
                    const i32 next = runEnd(k, last, [&](i32 rank) {
                        return cellOf(places_.at(start + static_cast<std::size_t>(rank), r), {view_.left, view_.top},
                                      detail_.markCell)
                            .x;
                    });
                    const bool taken = !markCells_.insert(cell).second;
                    const i32 here = std::exchange(k, next - 1);
                    if (taken)
                        continue;
                    at = static_cast<std::size_t>(here);
                }
                strokes_.push_back({orders[at], true, vertices[at], place, {}, 0,
                                    numbered(r, static_cast<i32>(at), vertices[at])});
                markOrders_.push_back(orders[at]);
            }
        }
        std::sort(markOrders_.begin(), markOrders_.end());
    }

    // Whether the number of the vertex of rank k on `row` is clear of every
    // other vertex's number and circle, on its row and those whose marks
    // reach its box.
    bool numbered(std::size_t row, i32 k, i32 vertex) const
    {
        if (!detail_.labels)
            return true;
        const LabelRule& rule = *detail_.labels;
        const double x = places_.x[tree_.levels.rowStart(row) + static_cast<std::size_t>(k)];
        const double y = places_.rowY[row];
        const double left = x + rule.offset.x;
        const double right = left + width(rule, vertex);
        const double top = y + rule.offset.y;
        const double bottom = top + rule.height;
        // Whether a vertex of `other` at rank j crowds the box.
        const auto crowds = [&](std::size_t other, i32 j) {
            if (other == row && j == k)
                return false;
            const auto at = tree_.levels.rowStart(other) + static_cast<std::size_t>(j);
            const double ux = places_.x[at];
            const double uy = places_.rowY[other];
            const double uLeft = ux + rule.offset.x;
            const double uTop = uy + rule.offset.y;
            const bool number = uLeft < right && uLeft + width(rule, tree_.levels.vertices()[at]) > left
                                && uTop < bottom && uTop + rule.height > top;
            const bool circle = ux - rule.radius < right && ux + rule.radius > left && uy - rule.radius < bottom
                                && uy + rule.radius > top;
            return number || circle;
        };
        // The widest number of the tree, and how far left a vertex may
        // stand and still reach the box.
        const double widest = rule.digitWidth * digitCount(static_cast<i64>(tree_.vertexCount())) + rule.padding;
        const double from = std::min(left - rule.offset.x - widest, left - rule.radius);
        const double to = std::max(right + rule.radius, right - rule.offset.x);
        const auto rows = static_cast<std::size_t>(tree_.rowCount());
        const double reachY = rule.height + rule.radius + std::abs(rule.offset.y);
        for (std::size_t other = row - std::min<std::size_t>(row, rowsWeighed);
             other < std::min(rows, row + rowsWeighed + 1); ++other) {
            if (std::abs(places_.rowY[other] - y) >= reachY)
                continue;
            const i32 first = places_.firstRankAfter(tree_, other, from);
            const i32 end = places_.firstRankFrom(tree_, other, to);
            if (end - first > crowdedAt)
                return false;
            for (i32 j = first; j < end; ++j)
                if (crowds(other, j))
                    return false;
        }
        // Rows beyond those weighed that still reach the box crowd it.
        if (row > rowsWeighed && std::abs(places_.rowY[row - rowsWeighed - 1] - y) < reachY)
            return false;
        if (row + rowsWeighed + 1 < rows && std::abs(places_.rowY[row + rowsWeighed + 1] - y) < reachY)
            return false;
        return true;
    }

    static double width(const LabelRule& rule, i32 vertex) { return rule.digitWidth * digitCount(vertex) + rule.padding; }

    // The squares of the ends of the part of a line between x = left and
    // x = right.
    CellPair visibleCells(Point from, Point to, double left, double right) const
    {
        const auto clip = [&](Point a, Point b) {
            if (a.x >= left && a.x <= right)
                return a;
            const double x = a.x < left ? left : right;
            return Point{x, a.y + (b.y - a.y) * (x - a.x) / (b.x - a.x)};
        };
        const Point origin{view_.left, view_.top};
        return {cellOf(clip(from, to), origin, detail_.lineCell), cellOf(clip(to, from), origin, detail_.lineCell)};
    }

    // The lines from level `row` to level row + 1 that touch the view.
    void collectLines(std::size_t row)
    {
        const auto parents = tree_.rowOf(tree_.parentRank, row + 1);
        const auto orders = tree_.rowOf(tree_.drawOrder, row + 1);
        const auto children = tree_.levels[row + 1];
        const std::size_t parentStart = tree_.levels.rowStart(row);
        const std::size_t childStart = tree_.levels.rowStart(row + 1);
        const double parentY = places_.rowY[row];
        const double childY = places_.rowY[row + 1];
        const double left = view_.left - linePen;
        const double right = view_.right + linePen;

        auto parentX = [&](i32 k) {
            return places_.x[parentStart + static_cast<std::size_t>(parents[static_cast<std::size_t>(k)])];
        };
        auto childX = [&](i32 k) { return places_.x[childStart + static_cast<std::size_t>(k)]; };
        auto childrenFrom = [&](i32 parent) {
            return static_cast<i32>(std::lower_bound(parents.begin(), parents.end(), parent) - parents.begin());
        };
        // Where line k crosses x, in steps of 1 / crossingSteps pixel (far
        // out, of a square).
        const double steps = detail_.lineCell > 0 ? 1 / detail_.lineCell : crossingSteps;
        auto crossing = [&](i32 k, double x) {
            const double xp = parentX(k);
            const double y = parentY + (childY - parentY) * (xp - x) / (xp - childX(k));
            return static_cast<i64>(std::floor(y * steps));
        };
        auto line = [&](i32 k) {
            const auto at = static_cast<std::size_t>(k);
            const Point from{parentX(k), parentY};
            const Point to{childX(k), childY};
            // Far out, one of the lines whose parts in view fall on the same
            // squares.
            if (detail_.lineCell > 0 && !lineCells_.insert(visibleCells(from, to, left, right)).second)
                return;
            const std::size_t parent = parentStart + static_cast<std::size_t>(parents[at]);
            strokes_.push_back({orders[at], false, children[at], from, to, tree_.levels.vertices()[parent]});
        };
        // Where the marks fall among this level's lines: lines before cuts[i]
        // come before mark i in the drawing order, the others after it.
        cuts_.clear();
        for (i32 mark : markOrders_)
            cuts_.push_back(static_cast<i32>(std::upper_bound(orders.begin(), orders.end(), mark) - orders.begin()));
        // One line per run of like lines in [first, end), no run spanning a
        // mark; each line when there are few.
        auto runs = [&](i32 first, i32 end, const auto& key) {
            if (end - first <= everyLineUpTo && detail_.lineCell == 0) {
                for (i32 k = first; k < end; ++k)
                    line(k);
                return;
            }
            for (i32 k = first; k < end;) {
                i32 next = runEnd(k, end, key);
                if (const auto cut = std::upper_bound(cuts_.begin(), cuts_.end(), k); cut != cuts_.end())
                    next = std::min(next, *cut);
                line(k);
                k = next;
            }
        };

        const i32 childrenInFrom = places_.firstRankFrom(tree_, row + 1, left);
        const i32 childrenInEnd = places_.firstRankAfter(tree_, row + 1, right);
        const i32 parentsInFrom = places_.firstRankFrom(tree_, row, left);
        const i32 parentsInEnd = places_.firstRankAfter(tree_, row, right);

        if (detail_.lineCell > 0) {
            // One line of those whose ends fall into the same squares.
            const Point origin{view_.left, view_.top};
            const auto ends = [&](i32 k) {
                return CellPair{cellOf({parentX(k), parentY}, origin, detail_.lineCell),
                                cellOf({childX(k), childY}, origin, detail_.lineCell)};
            };
            for (i32 k = childrenInFrom; k < childrenInEnd;) {
                const CellPair cells = ends(k);
                const i32 next = runEnd(k, childrenInEnd, [&](i32 j) {
                    const CellPair c = ends(j);
                    return std::pair(c.from.x, c.to.x);
                });
                if (lineCells_.insert(cells).second)
                    line(k);
                k = next;
            }
        } else {
            for (i32 k = childrenInFrom; k < childrenInEnd; ++k)
                line(k);
        }
        // Parents in view with children beyond its left edge are those up to
        // the parent of the last child left of it, and likewise on the right:
        // the parents between, whose children are all in view, cost nothing.
        const auto childCount = static_cast<i32>(children.size());
        const i32 leftParentsEnd =
            childrenInFrom == 0 ? parentsInFrom
                                : std::min(parentsInEnd, parents[static_cast<std::size_t>(childrenInFrom - 1)] + 1);
        const i32 rightParentsFrom =
            childrenInEnd >= childCount ? parentsInEnd
                                        : std::max(parentsInFrom, parents[static_cast<std::size_t>(childrenInEnd)]);
        for (i32 parent = parentsInFrom; parent < leftParentsEnd; ++parent) {
            const i32 first = childrenFrom(parent);
            runs(first, std::min(childrenFrom(parent + 1), childrenInFrom), [&](i32 k) { return crossing(k, left); });
        }
        for (i32 parent = rightParentsFrom; parent < parentsInEnd; ++parent) {
            const i32 end = childrenFrom(parent + 1);
            runs(std::max(childrenFrom(parent), childrenInEnd), end, [&](i32 k) { return crossing(k, right); });
        }
        auto across = [&](i32 k) { return std::pair(crossing(k, left), crossing(k, right)); };
        runs(childrenFrom(parentsInEnd), childrenInFrom, across); // children left, parents right
        runs(childrenInEnd, childrenFrom(parentsInFrom), across); // children right, parents left
    }

    const TreeSnapshot& tree_;
    const TreePlaces& places_;
    View view_;
    MarkReach reach_;
    const ViewDetail& detail_;
    std::unordered_set<Cell, CellHash> markCells_;
    std::unordered_set<CellPair, CellPairHash> lineCells_;
    std::vector<Stroke> strokes_;
    std::vector<i32> markOrders_;
    std::vector<i32> cuts_;
};

} // namespace

TreeStrokes::TreeStrokes(const TreeSnapshot& tree, const TreePlaces& places) : tree_(tree), places_(places)
{
    const std::size_t n = tree.vertexCount();
    byOrder_.resize(n);
    rowOf_.resize(n);
    for (std::size_t row = 0; row < tree.rowCount(); ++row)
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k)
            rowOf_[k] = static_cast<i32>(row);
    for (std::size_t k = 0; k < n; ++k)
        byOrder_[static_cast<std::size_t>(tree.drawOrder[k])] = static_cast<i32>(k);
}

void TreeStrokes::paint(StrokePainter& painter, i32 from, i32 to) const
{
    const auto vertices = tree_.levels.vertices();
    for (i32 order = std::max(from, 0); order < std::min(to, vertexCount()); ++order) {
        const auto k = static_cast<std::size_t>(byOrder_[static_cast<std::size_t>(order)]);
        const auto row = static_cast<std::size_t>(rowOf_[k]);
        const Point at = places_.at(k, row);
        if (row > 0) {
            const std::size_t parent = tree_.parentOf(k, row);
            painter.line(places_.at(parent, row - 1), at, vertices[k], vertices[parent]);
        }
        painter.mark(at, vertices[k]);
    }
}

std::vector<Stroke> strokesInView(const TreeSnapshot& tree, const TreePlaces& places, View view, MarkReach reach,
                                  const ViewDetail& detail)
{
    return ViewStrokes(tree, places, view, reach, detail).collect();
}

} // namespace qm::picture
