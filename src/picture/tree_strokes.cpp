#include "tree_strokes.h"

#include <algorithm>
#include <cmath>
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

class ViewStrokes {
public:
    ViewStrokes(const TreeSnapshot& tree, const TreePlaces& places, View view, MarkReach reach)
        : tree_(tree), places_(places), view_(view), reach_(reach)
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
                const auto at = static_cast<std::size_t>(k);
                strokes_.push_back({orders[at], true, vertices[at], places_.at(start + at, r), {}});
                markOrders_.push_back(orders[at]);
            }
        }
        std::sort(markOrders_.begin(), markOrders_.end());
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
        // Where line k crosses x, in steps of 1 / crossingSteps pixel.
        auto crossing = [&](i32 k, double x) {
            const double xp = parentX(k);
            const double y = parentY + (childY - parentY) * (xp - x) / (xp - childX(k));
            return static_cast<i64>(std::floor(y * crossingSteps));
        };
        auto line = [&](i32 k) {
            const auto at = static_cast<std::size_t>(k);
            strokes_.push_back({orders[at], false, children[at], {parentX(k), parentY}, {childX(k), childY}});
        };
        // Where the marks fall among this level's lines: lines before cuts[i]
        // come before mark i in the drawing order, the others after it.
        cuts_.clear();
        for (i32 mark : markOrders_)
            cuts_.push_back(static_cast<i32>(std::upper_bound(orders.begin(), orders.end(), mark) - orders.begin()));
        // One line per run of like lines in [first, end), no run spanning a
        // mark; each line when there are few.
        auto runs = [&](i32 first, i32 end, const auto& key) {
            if (end - first <= everyLineUpTo) {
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

        for (i32 k = childrenInFrom; k < childrenInEnd; ++k)
            line(k);
        for (i32 parent = parentsInFrom; parent < parentsInEnd; ++parent) {
            const i32 first = childrenFrom(parent);
            const i32 end = childrenFrom(parent + 1);
            runs(first, std::min(end, childrenInFrom), [&](i32 k) { return crossing(k, left); });
            runs(std::max(first, childrenInEnd), end, [&](i32 k) { return crossing(k, right); });
        }
        auto across = [&](i32 k) { return std::pair(crossing(k, left), crossing(k, right)); };
        runs(childrenFrom(parentsInEnd), childrenInFrom, across); // children left, parents right
        runs(childrenInEnd, childrenFrom(parentsInFrom), across); // children right, parents left
    }

    const TreeSnapshot& tree_;
    const TreePlaces& places_;
    View view_;
    MarkReach reach_;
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
        if (row > 0)
            painter.line(places_.at(tree_.parentOf(k, row), row - 1), at, vertices[k]);
        painter.mark(at, vertices[k]);
    }
}

std::vector<Stroke> strokesInView(const TreeSnapshot& tree, const TreePlaces& places, View view, MarkReach reach)
{
    return ViewStrokes(tree, places, view, reach).collect();
}

} // namespace qm::picture
