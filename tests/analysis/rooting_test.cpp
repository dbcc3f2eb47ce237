/*
 * Pins down what rootTree and buildLevels leave behind on trees small enough to work out by hand,
 * and on one chain of a million vertices. Rooting brings each vertex's parent to the front of its
 * run and keeps the other neighbours in order, so results depend on earlier roots as well as the
 * current one. Levels are a separate step: rootTree empties them, and buildLevels must run again
 * before they are read.
 */
#include "analysis_support.h"

using namespace analysis_test;

namespace {

// Edges 1-2, 1-3, 2-4, 2-5, 3-6.
const Adjacency sixVertices = {{2, 3}, {1, 4, 5}, {1, 6}, {2}, {2}, {3}};

// Height counts vertices down to the deepest leaf, so a leaf has 1 and vertex 1 has 3 by way of
// 1-2-4; level counts edges from the root, which has 0.
TEST(Rooting, SixVertexTreeAtVertex1)
{
    qm::Graph graph = acceptedTree(sixVertices);
    qm::rootTree(graph, 1);
    EXPECT_EQ(runsOf(graph), sixVertices) << "every parent already stands first";
    EXPECT_EQ(heightsOf(graph), (std::vector<i32>{3, 2, 2, 1, 1, 1}));
    EXPECT_EQ(levelsOf(graph), (std::vector<i32>{0, 1, 1, 2, 2, 2}));
    EXPECT_EQ(degreesOf(graph), (std::vector<i32>{2, 3, 2, 1, 1, 1}));
    qm::buildLevels(graph);
    EXPECT_EQ(graph.levels.rows(), (std::vector<std::vector<i32>>{{1}, {2, 3}, {4, 5, 6}}));
    EXPECT_EQ(graph.maxLevelWidth, 3);
}

TEST(Rooting, SixVertexTreeAtVertex4)
{
    qm::Graph graph = acceptedTree(sixVertices);
    qm::rootTree(graph, 4);
    // Only the run of 2 changes, from 1, 4, 5 to 4, 1, 5; vertices 1 and 3 already have their new
    // parents, 2 and 1, in front.
    EXPECT_EQ(runsOf(graph), (Adjacency{{2, 3}, {4, 1, 5}, {1, 6}, {2}, {2}, {3}}));
    EXPECT_EQ(graph.vertex(4).height, 5);
    // Along the path 6-3-1-2-4 the heights climb from 1 to 5; the leaf 5 below vertex 2 has height
    // 1 and does not raise it.
    EXPECT_EQ(heightsOf(graph), (std::vector<i32>{3, 4, 2, 5, 1, 1}));
    EXPECT_EQ(levelsOf(graph), (std::vector<i32>{2, 1, 3, 0, 2, 4}));
    qm::buildLevels(graph);
    EXPECT_EQ(graph.levels.rows(), (std::vector<std::vector<i32>>{{4}, {2}, {1, 5}, {3}, {6}}));
    EXPECT_EQ(graph.maxLevelWidth, 2);
}

TEST(Rooting, ChildOrderAccumulatesOverRootings)
{
    // Vertex 5 is joined to 2, 7 and 9; 6 hangs below 9, 4 below 7.
    const Adjacency tree = {{2, 3}, {1, 5}, {1}, {7}, {2, 7, 9}, {9}, {5, 4}, {9}, {5, 6, 8}};
    qm::Graph graph = acceptedTree(tree);
    auto runOf5 = [&] {
        auto run = graph.run(5);
        return std::vector<i32>(run.begin(), run.end());
    };
    EXPECT_EQ(runOf5(), (std::vector<i32>{2, 7, 9}));
    qm::rootTree(graph, 6); // 9 becomes 5's parent
    EXPECT_EQ(runOf5(), (std::vector<i32>{9, 2, 7}));
    // Moving 7 to the front shifts 9 and 2 back without swapping them, so 9 stays ahead of 2
    // because of the earlier root 6.
    qm::rootTree(graph, 4); // now 7
    EXPECT_EQ(runOf5(), (std::vector<i32>{7, 9, 2}));
    auto children = graph.children(5);
    // For a vertex with a parent, the children are its run without the first entry.
    EXPECT_EQ(std::vector<i32>(children.begin(), children.end()), (std::vector<i32>{9, 2}));
    qm::buildLevels(graph);
    // From root 4 the path is 4, 7, 5, so vertex 5 stands alone in row 2 and its children fill row
    // 3 in run order.
    EXPECT_EQ(graph.levels.rows()[2], (std::vector<i32>{5}));
    EXPECT_EQ(graph.levels.rows()[3], (std::vector<i32>{9, 2})) << "the picture and the searches read 9 before 2";
}

// One tree with its root and the expected outcome: runs as rooting leaves them, levels as rows
// from the root down, heights and degrees indexed by vertex number less one.
struct RootCase {
    const char* label;
    Adjacency tree;
    i32 root;
    Adjacency runs;
    std::vector<std::vector<i32>> levels;
    std::vector<i32> heights, degrees;
    i32 maxLevelWidth;
};

// In the star, leaf 4 becomes the centre's parent and moves ahead of 2, 3, 5 and 6, giving levels
// of 1, 1 and 4 vertices. The single vertex has an empty run and degree 0, yet height 1 and width
// 1.
const RootCase rootCases[] = {
    {"one vertex", {{}}, 1, {{}}, {{1}}, {1}, {0}, 1},
    {"chain 1-2-3 at its middle", {{2}, {1, 3}, {2}}, 2, {{2}, {1, 3}, {2}}, {{2}, {1, 3}}, {1, 2, 1}, {1, 2, 1}, 2},
    {"chain 1-2-3 at an end", {{2}, {1, 3}, {2}}, 3, {{2}, {3, 1}, {2}}, {{3}, {2}, {1}}, {1, 2, 3}, {1, 2, 1}, 1},
    {"star with centre 1 at leaf 4", star(5), 4, {{4, 2, 3, 5, 6}, {1}, {1}, {1}, {1}, {1}},
     {{4}, {1}, {2, 3, 5, 6}}, {2, 1, 1, 3, 1, 1}, {5, 1, 1, 1, 1, 1}, 4},
    {"root's run is left as it is", {{3, 2}, {1}, {1}}, 1, {{3, 2}, {1}, {1}}, {{1}, {3, 2}}, {2, 1, 1}, {2, 1, 1}, 2},
};

class RootCases : public ::testing::TestWithParam<RootCase> {};

TEST_P(RootCases, RunsLevelsHeightsDegrees)
{
    const RootCase& c = GetParam();
    qm::Graph graph = acceptedTree(c.tree);
    qm::rootTree(graph, c.root);
    EXPECT_EQ(graph.root, c.root);
    EXPECT_EQ(runsOf(graph), c.runs);
    EXPECT_EQ(heightsOf(graph), c.heights);
    EXPECT_EQ(degreesOf(graph), c.degrees);
    EXPECT_TRUE(graph.levels.empty());
    qm::buildLevels(graph);
    EXPECT_EQ(graph.levels.rows(), c.levels);
    EXPECT_EQ(graph.maxLevelWidth, c.maxLevelWidth);
}

INSTANTIATE_TEST_SUITE_P(Cases, RootCases, ::testing::ValuesIn(rootCases), [](const auto& info) {
    std::string name;
    // GoogleTest accepts only letters, digits and underscores here, so "chain 1-2-3 at an end"
    // becomes "chain_1_2_3_at_an_end". The cast matters because isalnum is undefined for negative
    // char values.
    for (const char* p = info.param.label; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

// After the first rooting every parent already leads its run, so the second has nothing to move.
TEST(Rooting, SameRootTwiceChangesNothing)
{
    qm::Graph graph = acceptedTree(sixVertices);
    qm::rootTree(graph, 5);
    const Adjacency once = runsOf(graph);
    const std::vector<i32> heights = heightsOf(graph);
    qm::rootTree(graph, 5);
    EXPECT_EQ(runsOf(graph), once);
    EXPECT_EQ(heightsOf(graph), heights);
}

TEST(Rooting, RerootingDropsTheLevelsAndKeepsTheRest)
{
    qm::Graph graph = acceptedTree(sixVertices);
    qm::rootTree(graph, 1);
    qm::classifyShape(graph);
    qm::buildLevels(graph);
    ASSERT_FALSE(graph.levels.empty());
    const std::vector<i32> degrees = degreesOf(graph);

    // Root 6 gives levels at most 2 wide, so a width of 3 after this call can only come from the
    // levels built for root 1.
    qm::rootTree(graph, 6);
    EXPECT_TRUE(graph.levels.empty());
    EXPECT_EQ(graph.maxLevelWidth, 3) << "the width of the last levels stays";
    EXPECT_EQ(graph.shape, qm::TreeShape::Tree);
    EXPECT_EQ(graph.edgeCount, 5);
    EXPECT_EQ(graph.componentCount, 1);
    EXPECT_EQ(degreesOf(graph), degrees);
    qm::buildLevels(graph);
    EXPECT_EQ(graph.levels.rows(), (std::vector<std::vector<i32>>{{6}, {3}, {1}, {2}, {4, 5}}));
    EXPECT_EQ(graph.maxLevelWidth, 2);
}

// A chain this long makes the tree a million levels deep, so a rooting that recursed once per
// level would need as many nested calls.
TEST(Rooting, MillionVertexChainFromEitherEnd)
{
    constexpr i32 n = 1'000'000;
    qm::Graph graph = loadedFrom(chainText(n));
    ASSERT_TRUE(qm::isSymmetric(graph));
    RecordingInterface ui;
    ASSERT_TRUE(qm::checkTree(graph, ui));

    qm::rootTree(graph, 1);
    EXPECT_EQ(graph.vertex(1).height, n);
    EXPECT_EQ(graph.vertex(n).level, n - 1);
    EXPECT_EQ(graph.vertex(n).height, 1);
    qm::buildLevels(graph);
    ASSERT_EQ(graph.levels.size(), static_cast<std::size_t>(n));
    EXPECT_EQ(graph.levels.rows().back(), std::vector<i32>{n});
    EXPECT_EQ(graph.maxLevelWidth, 1);

    qm::rootTree(graph, n);
    EXPECT_EQ(graph.vertex(n).height, n);
    EXPECT_EQ(graph.vertex(1).level, n - 1);
    EXPECT_EQ(graph.parent(1), 2);
    // Vertex 2 had 1 as its parent under the first root; from the far end its parent is 3, which
    // now leads the run.
    EXPECT_EQ(graph.run(2)[0], 3);
    qm::classifyShape(graph);
    EXPECT_EQ(graph.shape, qm::TreeShape::Chain);
}

} // namespace
