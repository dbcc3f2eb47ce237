/*
 * Checks the table giving, for two vertices of a rooted tree, the level of their nearest common
 * ancestor, with 0 for a vertex below the rows it was built over. The parameterized tests run once
 * per lookup kind: each roots a graph, fills a ball with its top rows, builds the table from that
 * ball and reads entries back. Small trees have their values written out, while random trees are
 * compared with a plain walk up the parents. A last test builds the table over a very long chain.
 */
#include "search/parent_jars.h"
#include "search_support.h"

using namespace search_test;
using qm::JarsLookup;

namespace {

// Level of the nearest common ancestor, by walking the graph itself.
i32 commonAncestorLevel(const qm::Graph& graph, i32 u, i32 w)
{
    // At most one of these two loops runs: the deeper vertex climbs until both stand on the same
    // level.
    while (graph.vertex(u).level > graph.vertex(w).level)
        u = graph.parent(u);
    while (graph.vertex(w).level > graph.vertex(u).level)
        w = graph.parent(w);
    // From equal levels both climb in step, so they meet at the root at the latest. In `forked`, 4
    // and 3 become 2 and 3, then both 1, giving level 0.
    while (u != w) {
        u = graph.parent(u);
        w = graph.parent(w);
    }
    return graph.vertex(u).level;
}

// r = 1 with children x = 2 and y = 3; leaves x1 = 4 and x2 = 5 under x.
const Adjacency forked = {{2, 3}, {1, 4, 5}, {1}, {2}, {2}};
// 1 with children 2, 3; 2 - 4 - 5 and 3 - 6 - 7 hang below, 5 and 7 on level 3.
const Adjacency deep = {{2, 3}, {1, 4}, {1, 6}, {2, 5}, {4}, {3, 7}, {6}};

class ParentJarsTest : public ::testing::TestWithParam<JarsLookup> {
protected:
    // The table over rows 0 .. depth-1 of the rooted graph.
    const qm::ParentJars& jarsOf(const qm::Graph& graph, i32 depth)
    {
        // The ball must be filled first, since the table is built from its rows. The returned
        // reference is to the fixture's own table, which the next call rebuilds.
        fillBall(ball, graph, depth);
        qm::buildParentJars(jars, ball, GetParam());
        return jars;
    }

    qm::RootedBall ball;
    qm::ParentJars jars;
};

TEST_P(ParentJarsTest, PatternValues)
{
    const qm::Graph graph = rootedAt(forked, 1);
    const qm::ParentJars& jars = jarsOf(graph, 3);
    EXPECT_EQ(jars.at(4, 5), 1);
    EXPECT_EQ(jars.at(5, 4), 1);
    EXPECT_EQ(jars.at(4, 3), 0);
    EXPECT_EQ(jars.at(3, 4), 0);
    // A vertex counts as its own ancestor, so the diagonal holds its level, and 2 with its child 4
    // gives the level of 2.
    EXPECT_EQ(jars.at(4, 4), 2);
    EXPECT_EQ(jars.at(2, 4), 1);
    EXPECT_EQ(jars.at(4, 2), 1);
    for (i32 v = 1; v <= 5; ++v) {
        EXPECT_EQ(jars.at(1, v), 0);
        EXPECT_EQ(jars.at(v, 1), 0);
    }
}

TEST_P(ParentJarsTest, TargetTruncatedBelowPatternHeight)
{
    const qm::Graph graph = rootedAt(deep, 1);
    const qm::ParentJars& jars = jarsOf(graph, 3);
    // Levels 0 to 2 are exact.
    EXPECT_EQ(jars.at(4, 6), 0);
    EXPECT_EQ(jars.at(4, 2), 1);
    EXPECT_EQ(jars.at(4, 4), 2);
    EXPECT_EQ(jars.at(6, 3), 1);
    EXPECT_EQ(jars.at(2, 3), 0);
    // Level 3 is never asked for; it reads 0, its diagonal too.
    for (i32 v : {5, 7}) {
        EXPECT_EQ(jars.at(v, v), 0);
        EXPECT_EQ(jars.at(v, 4), 0);
        EXPECT_EQ(jars.at(2, v), 0);
    }
}

TEST_P(ParentJarsTest, SingleVertex)
{
    const qm::Graph graph = rootedAt({{}}, 1);
    EXPECT_EQ(jarsOf(graph, 1).at(1, 1), 0);
}

TEST_P(ParentJarsTest, MatchesAncestorWalkOnRandomTrees)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 60; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, 70)(random);
        const Adjacency adjacency = randomTree(n, random);
        const i32 root = std::uniform_int_distribution<i32>(1, n)(random);
        const qm::Graph graph = rootedAt(adjacency, root);
        const i32 height = graph.vertex(root).height;
        // Depth 1 keeps just the root, and height + 1 takes in every row.
        const i32 depth = std::uniform_int_distribution<i32>(1, height + 1)(random);
        SCOPED_TRACE("round " + std::to_string(round) + ", depth " + std::to_string(depth));
        // Ball and table are reused across rounds of differing size, so entries left from an
        // earlier tree would show up as mismatches.
        const qm::ParentJars& jars = jarsOf(graph, depth);
        for (i32 u = 1; u <= n; ++u) {
            const bool uIn = graph.vertex(u).level < depth;
            for (i32 w = 1; w <= n; ++w) {
                const bool wIn = graph.vertex(w).level < depth;
                ASSERT_EQ(jars.at(u, w), uIn && wIn ? commonAncestorLevel(graph, u, w) : 0) << u << ", " << w;
            }
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Lookups, ParentJarsTest,
                         ::testing::Values(JarsLookup::ParentWalk, JarsLookup::SparseTable, JarsLookup::Automatic),
                         [](const auto& info) {
                             // The suffix becomes part of the test name, so a failure tells which
                             // lookup it came from.
                             switch (info.param) {
                             case JarsLookup::ParentWalk: return std::string("ParentWalk");
                             case JarsLookup::SparseTable: return std::string("SparseTable");
                             default: return std::string("Automatic");
                             }
                         });

TEST(ParentJarsDepth, DeepChainBuildsWithoutRecursion)
{
    // 200,000 vertices in a row below a vertex of degree 3.
    const i32 n = 200000;
    Adjacency adjacency(static_cast<std::size_t>(n));
    for (i32 v = 1; v < n; ++v) {
        adjacency[static_cast<std::size_t>(v - 1)].push_back(v + 1);
        adjacency[static_cast<std::size_t>(v)].push_back(v);
    }
    const qm::Graph graph = rootedAt(adjacency, 1);
    qm::RootedBall ball;
    fillBall(ball, graph, n);
    qm::ParentJars jars;
    qm::buildParentJars(jars, ball);
    EXPECT_EQ(jars.lookup, JarsLookup::SparseTable);
    // Vertex v lies on level v - 1, so n meets its parent n - 1 on level n - 2, here 199998.
    EXPECT_EQ(jars.at(n, n - 1), n - 2);
    EXPECT_EQ(jars.at(n, n), n - 1);
    EXPECT_EQ(jars.at(2, n), 1);
}

} // namespace
