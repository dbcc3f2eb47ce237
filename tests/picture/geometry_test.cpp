// The picture's geometry without Qt: where the level layout puts vertices,
// the drawing order, and the strokes found for a view against every stroke.
#include "picture/tree_places.h"
#include "picture/tree_strokes.h"
#include "picture_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <set>

namespace {

using namespace qm::picture;
using picture_test::snapshotOfParents;
using qm::i32;

struct Placed {
    const char* name;
    std::vector<i32> parents;
    std::vector<Point> at; // by vertex number
    double width, height;
};

// The window's picture: the root at (15 maxLevelWidth + 20, 20), the vertex
// of rank k on a level of c at 30 (k - floor(c / 2)) from it, a level 20
// further down, at least 315 x 137.
TEST(LevelPlaces, FollowTheRanks)
{
    const Placed cases[] = {
        {"a single vertex", {}, {{35, 20}}, 315, 137},
        {"a star at its centre", {1, 1, 1, 1}, {{80, 20}, {20, 40}, {50, 40}, {80, 40}, {110, 40}}, 315, 137},
        {"a fork", {1, 1, 3}, {{50, 20}, {20, 40}, {50, 40}, {50, 60}}, 315, 137},
        {"a chain of 7 levels", picture_test::chainParents(7),
         {{35, 20}, {35, 40}, {35, 60}, {35, 80}, {35, 100}, {35, 120}, {35, 140}}, 315, 160},
        {"a level of 10", std::vector<i32>(10, 1), {{170, 20}, {20, 40}, {50, 40}}, 360, 137},
    };
    for (const Placed& c : cases) {
        SCOPED_TRACE(c.name);
        const TreeSnapshot tree = snapshotOfParents(c.parents);
        const TreePlaces places = levelPlaces(tree);
        EXPECT_EQ(places.width, c.width);
        EXPECT_EQ(places.height, c.height);
        for (std::size_t row = 0; row < tree.rowCount(); ++row)
            for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
                const auto vertex = static_cast<std::size_t>(tree.levels.vertices()[k]);
                if (vertex <= c.at.size()) {
                    EXPECT_EQ(places.at(k, row), c.at[vertex - 1]) << "vertex " << vertex;
                }
            }
    }
}

// Records what a painter is handed.
struct Recorder : StrokePainter {
    std::vector<std::string> calls;
    void line(Point parent, Point child, i32 vertex, i32 parentVertex) override
    {
        calls.push_back("line " + std::to_string(parentVertex) + "-" + std::to_string(vertex) + " from " +
                        std::to_string(parent.x) + "," +
                        std::to_string(parent.y) + " to " + std::to_string(child.x) + "," + std::to_string(child.y));
    }
    void mark(Point at, i32 vertex) override
    {
        calls.push_back("mark " + std::to_string(vertex) + " at " + std::to_string(at.x) + "," + std::to_string(at.y));
    }
};

// Depth first, children in run order: each vertex's line from its parent,
// then its mark; a stretch of the order is a slice of the whole.
TEST(TreeStrokes, DepthFirstLineBeforeMark)
{
    // 1 has 2 and 3; 2 has 4.
    const TreeSnapshot tree = snapshotOfParents({1, 1, 2});
    const TreePlaces places = levelPlaces(tree);
    const TreeStrokes strokes(tree, places);
    Recorder all;
    strokes.paint(all, 0, strokes.vertexCount());
    const std::vector<std::string> expected{
        "mark 1 at 50.000000,20.000000",
        "line 1-2 from 50.000000,20.000000 to 20.000000,40.000000",
        "mark 2 at 20.000000,40.000000",
        "line 2-4 from 20.000000,40.000000 to 50.000000,60.000000",
        "mark 4 at 50.000000,60.000000",
        "line 1-3 from 50.000000,20.000000 to 50.000000,40.000000",
        "mark 3 at 50.000000,40.000000",
    };
    EXPECT_EQ(all.calls, expected);
    Recorder middle;
    strokes.paint(middle, 1, 3);
    EXPECT_EQ(middle.calls, std::vector<std::string>(expected.begin() + 1, expected.begin() + 5));
}

// What a view must show, found the slow way: every mark whose reach meets
// it, every line that passes within a pen of it, in the drawing order.
std::vector<Stroke> strokesMeeting(const TreeSnapshot& tree, const TreePlaces& places, View view, MarkReach reach)
{
    struct All : StrokePainter {
        std::vector<Stroke> strokes;
        i32 order = -1;
        void line(Point parent, Point child, i32 vertex, i32 parentVertex) override
        {
            strokes.push_back({order + 1, false, vertex, parent, child, parentVertex});
        }
        void mark(Point at, i32 vertex) override { strokes.push_back({++order, true, vertex, at, {}}); }
    } all;
    const TreeStrokes strokes(tree, places);
    strokes.paint(all, 0, strokes.vertexCount());
    std::vector<Stroke> meeting;
    for (const Stroke& s : all.strokes) {
        const bool meets =
            s.isMark ? s.from.x - reach.left <= view.right && s.from.x + reach.right >= view.left
                           && s.from.y - reach.up <= view.bottom && s.from.y + reach.down >= view.top
                     : std::max(s.from.x, s.to.x) >= view.left - linePen
                           && std::min(s.from.x, s.to.x) <= view.right + linePen && s.to.y >= view.top - 1
                           && s.from.y <= view.bottom + 1;
        if (meets)
            meeting.push_back(s);
    }
    return meeting;
}

// Views anywhere on seeded trees small enough that every line is kept.
TEST(StrokesInView, AreEveryStrokeThatMeetsTheView)
{
    std::mt19937 random(2024);
    const MarkReach reach{4, 19, 5, 9};
    for (int round = 0; round < 200; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, 120)(random);
        std::vector<i32> parents;
        for (i32 v = 2; v <= n; ++v)
            parents.push_back(std::uniform_int_distribution<i32>(std::max(1, v - 6), v - 1)(random));
        const TreeSnapshot tree = snapshotOfParents(parents);
        const TreePlaces places = levelPlaces(tree);
        auto coordinate = [&](double extent) {
            return static_cast<double>(std::uniform_int_distribution<int>(-40, static_cast<int>(extent) + 40)(random));
        };
        const double left = coordinate(places.width);
        const double top = coordinate(places.height);
        auto extent = [&](int most) { return static_cast<double>(std::uniform_int_distribution<int>(0, most)(random)); };
        const View view{left, top, left + extent(200), top + extent(100)};
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << n << " vertices, view " << view.left << ","
                                          << view.top << " to " << view.right << "," << view.bottom);
        const auto found = strokesInView(tree, places, view, reach);
        const auto expected = strokesMeeting(tree, places, view, reach);
        ASSERT_EQ(found.size(), expected.size());
        for (std::size_t k = 0; k < found.size(); ++k) {
            EXPECT_EQ(found[k].order, expected[k].order);
            EXPECT_EQ(found[k].isMark, expected[k].isMark);
            EXPECT_EQ(found[k].vertex, expected[k].vertex);
            EXPECT_EQ(found[k].from, expected[k].from);
            if (!found[k].isMark) {
                EXPECT_EQ(found[k].to, expected[k].to);
                EXPECT_EQ(found[k].parentVertex, expected[k].parentVertex);
            }
        }
    }
}

// Of thousands of lines that cross a view from outside alike, a handful are
// kept: a star of 20,000 leaves seen far right of its root.
TEST(StrokesInView, KeepOneOfLinesThatCrossAlike)
{
    const TreeSnapshot tree = snapshotOfParents(std::vector<i32>(20'000, 1));
    const TreePlaces places = levelPlaces(tree);
    const View view{places.x[0] + 1000, 21, places.x[0] + 1300, 39};
    const auto found = strokesInView(tree, places, view, {4, 19, 5, 9});
    const auto every = strokesMeeting(tree, places, view, {4, 19, 5, 9});
    EXPECT_GT(every.size(), 9000u);
    EXPECT_LT(found.size(), 2000u);
    EXPECT_GT(found.size(), 0u);
}

} // namespace

namespace {

struct LabelBox {
    double left, top, right, bottom;
};

bool meets(const LabelBox& a, const LabelBox& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Whether vertex k's number meets no other vertex's number or circle, every
// pair weighed.
std::vector<bool> clearNumbers(const TreeSnapshot& tree, const TreePlaces& places, const LabelRule& rule)
{
    std::vector<LabelBox> numbers, circles;
    for (std::size_t row = 0; row < tree.rowCount(); ++row)
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
            const Point at = places.at(k, row);
            const double width = rule.digitWidth * qm::picture::digitCount(tree.levels.vertices()[k]) + rule.padding;
            numbers.push_back({at.x + rule.offset.x, at.y + rule.offset.y, at.x + rule.offset.x + width,
                               at.y + rule.offset.y + rule.height});
            circles.push_back({at.x - rule.radius, at.y - rule.radius, at.x + rule.radius, at.y + rule.radius});
        }
    std::vector<bool> clear(numbers.size(), true);
    for (std::size_t a = 0; a < numbers.size(); ++a)
        for (std::size_t b = 0; b < numbers.size(); ++b)
            if (a != b && (meets(numbers[a], numbers[b]) || meets(numbers[a], circles[b])))
                clear[a] = false;
    return clear;
}

} // namespace

// A number is shown only where it meets no other vertex's number or
// circle; where the marks are no denser than at the window's 1:1, exactly
// there. Every view finds the same for a vertex.
TEST(StrokesInView, NumbersOnlyWhereClear)
{
    std::mt19937 random(99);
    const LabelRule rule{.digitWidth = 7, .padding = 0, .height = 13, .offset = {5, -5}, .radius = 3};
    for (int round = 0; round < 80; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, round % 4 == 0 ? 1500 : 90)(random);
        std::vector<i32> parents;
        for (i32 v = 2; v <= n; ++v)
            parents.push_back(std::uniform_int_distribution<i32>(std::max(1, v - 30), v - 1)(random));
        const TreeSnapshot tree = snapshotOfParents(parents);
        TreePlaces places = levelPlaces(tree);
        const double zoom = round % 3 == 0 ? 1 : std::uniform_real_distribution<double>(0.2, 3)(random);
        scalePlaces(places, zoom);
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << n << " vertices, zoom " << zoom);
        const std::vector<bool> clear = clearNumbers(tree, places, rule);
        std::vector<int> numbered(tree.vertexCount() + 1, -1); // by vertex
        const View all{-100, -100, places.width + 100, places.height + 100};
        for (const Stroke& s : strokesInView(tree, places, all, {40, 40, 20, 20}, {.labels = rule}))
            if (s.isMark)
                numbered[static_cast<std::size_t>(s.vertex)] = s.numbered;
        const auto vertices = tree.levels.vertices();
        for (std::size_t k = 0; k < vertices.size(); ++k) {
            const int shown = numbered[static_cast<std::size_t>(vertices[k])];
            ASSERT_NE(shown, -1);
            if (shown == 1) {
                EXPECT_TRUE(clear[k]) << "vertex " << vertices[k];
            }
            if (zoom >= 1) {
                EXPECT_EQ(shown == 1, clear[k]) << "vertex " << vertices[k];
            }
        }
        // A part of the picture finds the same of each vertex in it.
        const View part{places.width / 3, 0, places.width / 3 + 200, places.height};
        for (const Stroke& s : strokesInView(tree, places, part, {40, 40, 20, 20}, {.labels = rule}))
            if (s.isMark) {
                EXPECT_EQ(s.numbered, numbered[static_cast<std::size_t>(s.vertex)] == 1) << "vertex " << s.vertex;
            }
    }
}

// Far out, a view keeps one mark of those in each square and one line of
// those whose parts in view end in the same squares: every square that
// holds a mark still does, no two kept share one, and they
// are far fewer than the strokes in view.
TEST(StrokesInView, FarOutOnePerSquare)
{
    // A root over 300 vertices of 60 leaves each: 18,301 vertices.
    std::vector<i32> parents(300, 1);
    for (i32 v = 2; v <= 301; ++v)
        parents.insert(parents.end(), 60, v);
    const TreeSnapshot tree = snapshotOfParents(parents);
    TreePlaces places = levelPlaces(tree);
    scalePlaces(places, 0.01);
    const View view{places.width * 0.2, 0, places.width * 0.2 + 60, places.height};
    const MarkReach reach{4, 19, 5, 9};
    const ViewDetail far{.labels = {}, .markCell = 3, .lineCell = 1};
    const auto every = strokesInView(tree, places, view, reach);
    const auto kept = strokesInView(tree, places, view, reach, far);
    const auto square = [&](Point at, double cell) {
        return std::pair(static_cast<long>(std::floor((at.x - view.left) / cell)),
                         static_cast<long>(std::floor((at.y - view.top) / cell)));
    };
    std::set<std::pair<long, long>> marksEvery, marksKept;
    std::size_t keptMarks = 0, keptLines = 0;
    for (const Stroke& s : every)
        if (s.isMark)
            marksEvery.insert(square(s.from, 3));
    for (const Stroke& s : kept) {
        if (s.isMark) {
            ++keptMarks;
            marksKept.insert(square(s.from, 3));
        } else {
            ++keptLines;
        }
    }
    EXPECT_EQ(marksKept, marksEvery);
    EXPECT_EQ(keptMarks, marksKept.size());
    EXPECT_GT(every.size(), 4 * kept.size());
    EXPECT_GT(keptLines, 0u);
}
