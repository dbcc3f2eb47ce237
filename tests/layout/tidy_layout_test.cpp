#include "analysis/rooting.h"
#include "picture/tidy_layout.h"
#include "picture/tidy_places.h"
#include "picture/tree_snapshot.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <string>
#include <vector>

namespace {

using qm::i32;
using qm::picture::TidyLayout;
using qm::picture::TidySpacing;

// A rooted tree as each vertex's children in order, vertex 1 the root;
// index 0 is unused.
using Children = std::vector<std::vector<i32>>;

qm::Graph rootedGraph(const Children& children)
{
    const auto n = static_cast<i32>(children.size()) - 1;
    std::vector<i32> parent(children.size(), 0);
    for (i32 v = 1; v <= n; ++v)
        for (const i32 c : children[static_cast<std::size_t>(v)])
            parent[static_cast<std::size_t>(c)] = v;
    qm::Graph graph;
    graph.vertexCount = n;
    for (i32 v = 1; v <= n; ++v) {
        if (v != 1)
            graph.foEntries.push_back(parent[static_cast<std::size_t>(v)]);
        for (const i32 c : children[static_cast<std::size_t>(v)])
            graph.foEntries.push_back(c);
        graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
        graph.vertices.emplace_back();
    }
    qm::rootTree(graph, 1);
    return graph;
}

Children mirrored(Children children)
{
    for (auto& row : children)
        std::reverse(row.begin(), row.end());
    return children;
}

// Adds a child to v and returns it.
i32 grow(Children& children, i32 v)
{
    children.emplace_back();
    const auto child = static_cast<i32>(children.size()) - 1;
    children[static_cast<std::size_t>(v)].push_back(child);
    return child;
}

Children single() { return Children(2); }

Children path(i32 n)
{
    Children children = single();
    for (i32 v = 1; v < n; ++v)
        grow(children, v);
    return children;
}

Children star(i32 n)
{
    Children children = single();
    for (i32 v = 1; v < n; ++v)
        grow(children, 1);
    return children;
}

// A spine whose every vertex has `before` leaves left of the spine's next
// vertex and `after` right of it.
Children caterpillar(i32 spine, i32 before, i32 after)
{
    Children children = single();
    for (i32 v = 1, k = 1; k < spine; ++k) {
        for (i32 leaf = 0; leaf < before; ++leaf)
            grow(children, v);
        const i32 next = grow(children, v);
        for (i32 leaf = 0; leaf < after; ++leaf)
            grow(children, v);
        v = next;
    }
    return children;
}

Children completeBinary(i32 levels)
{
    Children children = single();
    for (i32 v = 1; static_cast<i32>(children.size()) - 1 < (1 << levels) - 1; ++v) {
        grow(children, v);
        grow(children, v);
    }
    return children;
}

// A root with legs (paths) of the given lengths, in order.
Children spider(const std::vector<i32>& legs)
{
    Children children = single();
    for (const i32 length : legs)
        for (i32 v = 1, k = 0; k < length; ++k)
            v = grow(children, v);
    return children;
}

// The example tree of Walker's paper: O over E, F, N; E over A, D; D over B,
// C; N over G, M; M over H, I, J, K, L.
Children walkersExample()
{
    Children children = single();
    const i32 e = grow(children, 1);
    grow(children, 1);
    const i32 n = grow(children, 1);
    grow(children, e);
    const i32 d = grow(children, e);
    grow(children, d);
    grow(children, d);
    grow(children, n);
    const i32 m = grow(children, n);
    for (int k = 0; k < 5; ++k)
        grow(children, m);
    return children;
}

// Small subtrees between two big ones: a root over a wide two-level fan, a
// run of leaves (every third one with a leaf of its own when `paths`), and
// another wide fan that pushes them apart.
Children fansAndLeaves(i32 fan, i32 between, bool paths = true)
{
    Children children = single();
    const auto addFan = [&] {
        const i32 top = grow(children, 1);
        for (i32 k = 0; k < fan; ++k)
            grow(children, top);
    };
    addFan();
    for (i32 k = 0; k < between; ++k)
        if (paths && k % 3 == 1)
            grow(children, grow(children, 1));
        else
            grow(children, 1);
    addFan();
    return children;
}

// A deep path followed by many leaves and then by many deep paths: contour
// walks that went as deep as the deeper side, not the shallower, would be
// quadratic here.
Children pathsAndLeaves(i32 k)
{
    Children children = single();
    for (i32 v = 1, d = 0; d < k; ++d)
        v = grow(children, v);
    for (i32 leaf = 0; leaf < k; ++leaf)
        grow(children, 1);
    for (i32 p = 0; p < k / 8; ++p)
        for (i32 v = 1, d = 0; d < 8; ++d)
            v = grow(children, v);
    return children;
}

// A random tree: each new vertex under a random earlier one (bushy) or
// under one of the last few (deep), inserted at a random place among its
// siblings.
Children randomTree(i32 n, bool deep, std::mt19937& random)
{
    Children children = single();
    for (i32 v = 2; v <= n; ++v) {
        const i32 low = deep ? std::max(1, v - 4) : 1;
        const i32 parent = std::uniform_int_distribution<i32>(low, v - 1)(random);
        children.emplace_back();
        auto& row = children[static_cast<std::size_t>(parent)];
        const auto place = std::uniform_int_distribution<std::size_t>(0, row.size())(random);
        row.insert(row.begin() + static_cast<std::ptrdiff_t>(place), v);
    }
    return children;
}

double tolerance(double scale) { return 1e-9 * std::max(1.0, scale); }

// Walker's placement written out plainly, as the oracle: each subtree's
// contours kept whole, each child put one separation right of its left
// sibling, then pushed right level by level until it clears every earlier
// sibling's subtree, each push spreading the subtrees between it and the
// one it clears by even parts; the parent over the middle of its outer
// children. Quadratic; small trees only.
std::vector<double> plainWalker(const Children& children, double separation)
{
    const std::size_t size = children.size();
    std::vector<std::vector<double>> left(size), right(size); // contours, relative to the vertex
    std::vector<double> offset(size, 0);                      // from the parent
    std::vector<i32> order{1};
    for (std::size_t k = 0; k < order.size(); ++k)
        for (const i32 c : children[static_cast<std::size_t>(order[k])])
            order.push_back(c);
    for (auto k = order.size(); k-- > 0;) {
        const auto v = static_cast<std::size_t>(order[k]);
        const auto& kids = children[v];
        left[v] = right[v] = {0};
        if (kids.empty())
            continue;
        const auto contour = [&](std::size_t i, std::size_t level, bool rightSide) {
            const auto c = static_cast<std::size_t>(kids[i]);
            return (rightSide ? right[c] : left[c])[level];
        };
        const auto depth = [&](std::size_t i) { return left[static_cast<std::size_t>(kids[i])].size(); };
        std::vector<double> at(kids.size(), 0);
        for (std::size_t j = 1; j < kids.size(); ++j) {
            at[j] = at[j - 1] + separation;
            for (std::size_t level = 0; level < depth(j); ++level) {
                std::size_t owner = j;
                double rightmost = 0;
                for (std::size_t i = 0; i < j; ++i)
                    if (level < depth(i) && (owner == j || at[i] + contour(i, level, true) > rightmost)) {
                        owner = i;
                        rightmost = at[i] + contour(i, level, true);
                    }
                if (owner == j)
                    break;
                const double push = rightmost + separation - (at[j] + contour(j, level, false));
                if (push <= 0)
                    continue;
                at[j] += push;
                for (std::size_t i = owner + 1; i < j; ++i)
                    at[i] += push * static_cast<double>(i - owner) / static_cast<double>(j - owner);
            }
        }
        const double middle = (at.front() + at.back()) / 2;
        for (std::size_t i = 0; i < kids.size(); ++i) {
            const auto c = static_cast<std::size_t>(kids[i]);
            offset[c] = at[i] - middle;
            for (std::size_t level = 0; level < left[c].size(); ++level) {
                if (left[v].size() <= level + 1) {
                    left[v].push_back(offset[c] + left[c][level]);
                    right[v].push_back(offset[c] + right[c][level]);
                }
                left[v][level + 1] = std::min(left[v][level + 1], offset[c] + left[c][level]);
                right[v][level + 1] = std::max(right[v][level + 1], offset[c] + right[c][level]);
            }
            std::vector<double>().swap(left[c]);
            std::vector<double>().swap(right[c]);
        }
    }
    std::vector<double> x(size, 0);
    for (const i32 v : order)
        for (const i32 c : children[static_cast<std::size_t>(v)])
            x[static_cast<std::size_t>(c)] = x[static_cast<std::size_t>(v)] + offset[static_cast<std::size_t>(c)];
    const double least = *std::min_element(x.begin() + 1, x.end());
    for (double& value : x)
        value -= least;
    return x;
}

// The properties every tidy drawing has: levels at their height, no two
// vertices of a level closer than the separation, each parent over the
// middle of its outer children, children left to right in order, no two
// edges crossing, and the drawing from x = 0 to its width.
void expectTidy(const Children& children, const TidyLayout& layout, const TidySpacing& spacing)
{
    const auto n = static_cast<i32>(children.size()) - 1;
    ASSERT_EQ(layout.at.size(), static_cast<std::size_t>(n));
    const double eps = tolerance(layout.width);
    const auto at = [&](i32 v) { return layout.at[static_cast<std::size_t>(v - 1)]; };

    std::vector<i32> level(children.size(), 0), parent(children.size(), 0);
    std::vector<std::vector<i32>> rows{{1}};
    for (std::size_t row = 0; row < rows.size(); ++row)
        for (const i32 v : rows[row])
            for (const i32 c : children[static_cast<std::size_t>(v)]) {
                level[static_cast<std::size_t>(c)] = static_cast<i32>(row) + 1;
                parent[static_cast<std::size_t>(c)] = v;
                if (rows.size() == row + 1)
                    rows.emplace_back();
                rows[row + 1].push_back(c);
            }

    double least = at(1).x, greatest = at(1).x;
    for (i32 v = 1; v <= n; ++v) {
        EXPECT_NEAR(at(v).y, level[static_cast<std::size_t>(v)] * spacing.levelDistance, eps) << "vertex " << v;
        least = std::min(least, at(v).x);
        greatest = std::max(greatest, at(v).x);
        const auto& kids = children[static_cast<std::size_t>(v)];
        if (kids.empty())
            continue;
        EXPECT_NEAR(at(v).x, (at(kids.front()).x + at(kids.back()).x) / 2, eps) << "parent " << v;
        for (std::size_t k = 1; k < kids.size(); ++k)
            EXPECT_GT(at(kids[k]).x, at(kids[k - 1]).x) << "children of " << v;
    }
    EXPECT_NEAR(least, 0, eps);
    EXPECT_NEAR(greatest, layout.width, eps);

    for (auto& row : rows) {
        std::sort(row.begin(), row.end(), [&](i32 a, i32 b) { return at(a).x < at(b).x; });
        for (std::size_t k = 1; k < row.size(); ++k) {
            EXPECT_GE(at(row[k]).x - at(row[k - 1]).x, spacing.separation - eps)
                << "vertices " << row[k - 1] << " and " << row[k];
            // Edges to the level above cross exactly when their ends there
            // come in the other order.
            if (parent[static_cast<std::size_t>(row[k])] != 0) {
                EXPECT_GE(at(parent[static_cast<std::size_t>(row[k])]).x,
                          at(parent[static_cast<std::size_t>(row[k - 1])]).x)
                    << "edges to " << row[k - 1] << " and " << row[k] << " cross";
            }
        }
    }
}

// The tree's mirror image, drawn, is the drawing mirrored.
void expectMirrored(const Children& children, const TidyLayout& layout, const TidySpacing& spacing)
{
    const TidyLayout mirror = qm::picture::tidyLayout(rootedGraph(mirrored(children)), spacing);
    ASSERT_EQ(mirror.at.size(), layout.at.size());
    const double eps = tolerance(layout.width);
    EXPECT_NEAR(mirror.width, layout.width, eps);
    for (std::size_t k = 0; k < layout.at.size(); ++k) {
        EXPECT_NEAR(mirror.at[k].x, layout.width - layout.at[k].x, eps) << "vertex " << k + 1;
        EXPECT_EQ(mirror.at[k].y, layout.at[k].y);
    }
}

void expectPlainWalker(const Children& children, const TidyLayout& layout, const TidySpacing& spacing)
{
    const std::vector<double> x = plainWalker(children, spacing.separation);
    const double eps = tolerance(layout.width);
    for (std::size_t k = 0; k < layout.at.size(); ++k)
        EXPECT_NEAR(layout.at[k].x, x[k + 1], eps) << "vertex " << k + 1;
}

struct Case {
    std::string name;
    Children children;
};

std::vector<Case> hardCases()
{
    return {
        {"one vertex", single()},
        {"path", path(40)},
        {"star", star(30)},
        {"caterpillar with legs on the left", caterpillar(30, 2, 0)},
        {"caterpillar with legs on both sides", caterpillar(25, 1, 3)},
        {"complete binary tree", completeBinary(7)},
        {"spider with legs of mixed lengths", spider({1, 6, 2, 9, 1, 1, 4, 12, 3})},
        {"Walker's example", walkersExample()},
        {"fans pushed apart over leaves", fansAndLeaves(9, 7)},
        {"paths and leaves", pathsAndLeaves(24)},
    };
}

TEST(TidyLayout, HardCasesAreTidyAsWalkerPlacesThem)
{
    for (const TidySpacing spacing : {TidySpacing{}, TidySpacing{2.5, 40}}) {
        for (const Case& tree : hardCases()) {
            SCOPED_TRACE(tree.name + ", separation " + std::to_string(spacing.separation));
            const TidyLayout layout = qm::picture::tidyLayout(rootedGraph(tree.children), spacing);
            expectTidy(tree.children, layout, spacing);
            expectMirrored(tree.children, layout, spacing);
            expectPlainWalker(tree.children, layout, spacing);
        }
    }
}

TEST(TidyLayout, SeededRandomTreesAreTidyAsWalkerPlacesThem)
{
    std::mt19937 random(2718);
    const TidySpacing spacing{1.5, 2};
    for (int round = 0; round < 400; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, 120)(random);
        const Children children = randomTree(n, round % 2 == 1, random);
        SCOPED_TRACE("round " + std::to_string(round) + ", " + std::to_string(n) + " vertices");
        const TidyLayout layout = qm::picture::tidyLayout(rootedGraph(children), spacing);
        expectTidy(children, layout, spacing);
        expectMirrored(children, layout, spacing);
        expectPlainWalker(children, layout, spacing);
        if (HasFailure())
            return;
    }
}

// Exact places worked out by hand (separation 1): leaves side by side,
// subtrees that fit together, and two leaves spread evenly between fans that
// had to be pushed apart.
TEST(TidyLayout, SmallTreesExactly)
{
    const auto xs = [](const Children& children) {
        std::vector<double> x;
        for (const auto& p : qm::picture::tidyLayout(rootedGraph(children)).at)
            x.push_back(p.x);
        return x;
    };
    EXPECT_EQ(xs(path(3)), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(xs(star(4)), (std::vector<double>{1, 0, 1, 2}));

    // 1 over 2, 3, 4; 2 over 5, 6; 4 over 7, 8: 4's leaves pass under 3.
    Children fit = single();
    const i32 a = grow(fit, 1);
    grow(fit, 1);
    const i32 c = grow(fit, 1);
    grow(fit, a), grow(fit, a), grow(fit, c), grow(fit, c);
    EXPECT_EQ(xs(fit), (std::vector<double>{1.5, 0.5, 1.5, 2.5, 0, 1, 2, 3}));

    // Two fans of five leaves with two leaves between: the second fan is
    // pushed two to the right, and the leaves by a third and two thirds of it.
    const std::vector<double> spread = xs(fansAndLeaves(5, 2, false));
    ASSERT_EQ(spread.size(), 15u);
    const double left = 2; // the first fan's top, over leaves 0 .. 4
    EXPECT_DOUBLE_EQ(spread[1], left);
    EXPECT_DOUBLE_EQ(spread[7], left + 1 + 2.0 / 3);
    EXPECT_DOUBLE_EQ(spread[8], left + 2 + 4.0 / 3);
    EXPECT_DOUBLE_EQ(spread[9], left + 5);
    EXPECT_DOUBLE_EQ(spread[0], left + 2.5);
}

// The work is linear: the steps down the facing contours stay within the
// vertex count on trees that make careless contour walks quadratic, at every
// size.
TEST(TidyLayout, ContourStepsAreBoundedByTheVertexCount)
{
    std::mt19937 random(31);
    for (const i32 k : {64, 512, 4096}) {
        const std::vector<Case> trees = {
            {"paths and leaves", pathsAndLeaves(k)},
            {"spider of equal legs", spider(std::vector<i32>(static_cast<std::size_t>(k / 8), k / 8))},
            {"fans pushed apart", fansAndLeaves(k, k)},
            {"caterpillar", caterpillar(k, 1, 1)},
            {"complete binary tree", completeBinary(k == 64 ? 6 : k == 512 ? 9 : 12)},
            {"deep random tree", randomTree(k * 8, true, random)},
            {"bushy random tree", randomTree(k * 8, false, random)},
        };
        for (const Case& tree : trees) {
            SCOPED_TRACE(tree.name + ", k = " + std::to_string(k));
            const auto n = static_cast<std::int64_t>(tree.children.size()) - 1;
            for (const Children& children : {tree.children, mirrored(tree.children)})
                EXPECT_LE(qm::picture::tidyLayout(rootedGraph(children)).contourSteps, n);
        }
    }
}

// A path of a million vertices is as deep as a tree gets: no recursion.
TEST(TidyLayout, MillionVertexPath)
{
    constexpr i32 n = 1'000'000;
    const TidyLayout layout = qm::picture::tidyLayout(rootedGraph(path(n)), {1, 2});
    ASSERT_EQ(layout.at.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(layout.width, 0);
    EXPECT_EQ(layout.contourSteps, 0);
    for (i32 v = 1; v <= n; v += 9973)
        EXPECT_EQ(layout.at[static_cast<std::size_t>(v - 1)], (qm::picture::TidyPoint{0, 2.0 * (v - 1)}));
}

// The picture lays a tree out from its snapshot alone, which keeps the runs'
// order as its rows: the same places as the graph's, per flat index.
TEST(TidyLayout, SnapshotGivesTheGraphsPlaces)
{
    std::mt19937 random(1618);
    std::vector<Case> trees = hardCases();
    for (int round = 0; round < 60; ++round)
        trees.push_back({"random tree " + std::to_string(round),
                         randomTree(std::uniform_int_distribution<i32>(1, 300)(random), round % 2 == 1, random)});
    for (const Case& tree : trees) {
        SCOPED_TRACE(tree.name);
        qm::Graph graph = rootedGraph(tree.children);
        qm::buildLevels(graph);
        const TidyLayout layout = qm::picture::tidyLayout(graph);
        const qm::picture::TreeSnapshot snapshot = qm::picture::snapshotTree(graph);
        const std::vector<double> columns = qm::picture::tidyColumns(snapshot);
        ASSERT_EQ(columns.size(), layout.at.size());
        const auto vertices = snapshot.levels.vertices();
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_NEAR(columns[k], layout.at[static_cast<std::size_t>(vertices[k] - 1)].x, tolerance(layout.width))
                << "vertex " << vertices[k];
    }
}

TEST(TidyLayout, EmptyGraphHasNoPoints)
{
    EXPECT_TRUE(qm::picture::tidyLayout(qm::Graph{}).at.empty());
}

} // namespace
