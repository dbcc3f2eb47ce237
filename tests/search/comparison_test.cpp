#include "commands/comparison.h"
#include "search_support.h"

#include "core/messages.h"

using namespace search_test;

namespace {

// The run's own part of a section: from "No analytical Decision..." up to the
// count line; the time lines of the tail are masked to their labels.
std::vector<std::string> masked(std::vector<std::string> lines)
{
    for (auto& line : lines)
        for (const char* label : {" Comparing started at: ", " Comparing finished at: ", " Time elapsed: "})
            if (line.rfind(label, 0) == 0)
                line = label;
    return lines;
}

// 1: 2 3 4; 2: 1 5 6; 3: 1; 4: 1; 5: 2; 6: 2.
const Adjacency sixVertices = {{2, 3, 4}, {1, 5, 6}, {1}, {1}, {2}, {2}};

TEST(ComparisonRun, SixVertexTreeIntoItself)
{
    Scene scene("six");
    scene.place(1, treeFrom(sixVertices), "Six");
    scene.place(2, treeFrom(sixVertices), "SixToo");
    qmtest::RunSetup setup;
    setup.locale = std::locale::classic();
    std::vector<std::pair<i32, i32>> rootsSeen;
    setup.onTargetRoot = [&](i32 root, i32 count) { rootsSeen.emplace_back(root, count); };

    const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, 1, setup);
    ASSERT_TRUE(run.outcome);

    const std::vector<std::string> expected = {
        "",
        "[New Section]",
        "    [Graph Data]",
        "       Library 1: lib1.drg",
        "         Graph 1: Six",
        "         Type: Tree",
        "         Size:  6",
        "         Sides: 5",
        "       Library 2: lib2.drg",
        "         Graph 2: SixToo",
        "         Type:  Tree",
        "         Size:  6",
        "         Sides: 5",
        "    [End Graph Data]",
        " Looking for Embeddings of Six in SixToo...",
        "No analytical Decision for known Types of Trees.",
        " Root of Graph 1: 1",
        " Substitutions:",
        " Root of Graph 2: 1",
        "",
        "     1 2 3 4 5 6",
        "    ------------",
        " 1)  1 2 3 4 5 6 ",
        " 2)  1 2 4 3 5 6 ",
        " 3)  1 2 3 4 6 5 ",
        " 4)  1 2 4 3 6 5 ",
        " Root of Graph 2: 2",
        " 5)  2 1 5 6 3 4 ",
        " 6)  2 1 6 5 3 4 ",
        " 7)  2 1 5 6 4 3 ",
        " 8)  2 1 6 5 4 3 ",
        "_____________________________________",
        " 8 Substitutions found.",
        " Comparing started at: ",
        " Comparing finished at: ",
        " Time elapsed: ",
        "[End of Section]",
    };
    EXPECT_EQ(masked(scene.reportLines()), expected);
    EXPECT_EQ(run.substitutions(), 8);
    EXPECT_EQ(scene.workspace.graph(2).root, 2);
    EXPECT_EQ(scene.workspace.graph(1).root, 1);
    EXPECT_TRUE(scene.ui.messages.empty());

    const std::vector<std::pair<i32, i32>> everyRoot = {{1, 6}, {2, 6}, {3, 6}, {4, 6}, {5, 6}, {6, 6}};
    EXPECT_EQ(rootsSeen, everyRoot);
    // Statuses: the pattern's table once, then each accepted root's three steps.
    using namespace qm::text;
    const std::vector<std::string> perRoot = {std::string(preparingTree2), std::string(ready),
                                              std::string(preparingLists), std::string(ready),
                                              std::string(comparing), std::string(ready)};
    std::vector<std::string> statuses = {std::string(preparingTree1), std::string(ready)};
    statuses.insert(statuses.end(), perRoot.begin(), perRoot.end());
    statuses.insert(statuses.end(), perRoot.begin(), perRoot.end());
    EXPECT_EQ(scene.ui.statuses, statuses);
    EXPECT_EQ(scene.ui.progressPosition, 0);
}

// The leaf images (first child of A, child of B, second child of A) pass the
// nearest-common-ancestor tests although a and c would then share A; such
// mappings are not written, and the numbering has no gaps.
TEST(ComparisonRun, OnlyProperEmbeddingsAreWritten)
{
    // 1 with children a = 2, b = 3, c = 4, each with one leaf (5, 6, 7).
    const Adjacency pattern = {{2, 3, 4}, {1, 5}, {1, 6}, {1, 7}, {2}, {3}, {4}};
    // 1 with children A = 2, B = 3, C = 4; A has leaves 5 and 6, B 7, C 8.
    const Adjacency target = {{2, 3, 4}, {1, 5, 6}, {1, 7}, {1, 8}, {2}, {2}, {3}, {4}};
    Scene scene("proper");
    scene.place(1, treeFrom(pattern), "Spider");
    scene.place(2, treeFrom(target), "Host");
    qmtest::RunSetup setup;
    Collected collected;
    collected.attach(setup);
    ASSERT_TRUE(qmtest::runComparison(scene.workspace, scene.ui, 1, setup).outcome);

    ASSERT_EQ(collected.mappings.size(), 12u);
    EXPECT_EQ(collected.numbers, std::vector<i32>({1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}));
    const auto all = allEmbeddings(pattern, target);
    EXPECT_EQ(std::set<std::vector<i32>>(collected.mappings.begin(), collected.mappings.end()), all);
    for (const auto& mapping : collected.mappings)
        EXPECT_EQ(mapping[0], 1);

    const auto lines = scene.reportLines();
    const auto count = std::count_if(lines.begin(), lines.end(),
                                     [](const std::string& line) { return line.rfind(" Root of Graph 2: ", 0) == 0; });
    EXPECT_EQ(count, 1); // rooted at A the pattern's level 2 is too wide
    EXPECT_NE(std::find(lines.begin(), lines.end(), " 12 Substitutions found."), lines.end());
}

TEST(ComparisonRun, PatternRootIsTheFirstVertexOfLargestDegree)
{
    // Vertices 2 and 5 both have degree 4; 2 comes first.
    const Adjacency tree = {{2}, {1, 3, 4, 5}, {2}, {2}, {2, 6, 7, 8}, {5}, {5}, {5}};
    const qm::Graph graph = treeFrom(tree);
    const qm::PatternRoot root = qm::choosePatternRoot(graph);
    EXPECT_EQ(root.vertex, 2);
    EXPECT_EQ(root.degree, 4);

    Scene scene("tie");
    scene.place(1, treeFrom(tree), "Twins");
    scene.place(2, treeFrom(tree), "Twins");
    const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, 1);
    ASSERT_TRUE(run.outcome);
    const auto lines = scene.reportLines();
    EXPECT_NE(std::find(lines.begin(), lines.end(), " Root of Graph 1: 2"), lines.end());
    EXPECT_EQ(run.outcome->patternRoot, 2);
    EXPECT_EQ(run.outcome->maxPatternDegree, 4);
    EXPECT_EQ(scene.workspace.graph(1).root, 2);
    // 3! orders of the leaves at 2 and at 5, and the swap of 2 and 5.
    EXPECT_EQ(run.substitutions(), 72);
}

TEST(ComparisonRun, TargetRootTooShallowIsRootedButNotSearched)
{
    // Pattern: 1 with leaves 3, 4 and the leg 2 - 5 - 6; height 4 from 1.
    const Adjacency pattern = {{2, 3, 4}, {1, 5}, {1}, {1}, {2, 6}, {5}};
    // Target: the same with a leaf 7 at 2, whose height from 2 is only 3.
    const Adjacency target = {{2, 3, 4}, {1, 5, 7}, {1}, {1}, {2, 6}, {5}, {2}};
    Scene scene("shallow");
    scene.place(1, treeFrom(pattern), "Leg");
    scene.place(2, treeFrom(target), "LegPlus");
    const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, 1);
    ASSERT_TRUE(run.outcome);

    std::vector<std::string> roots;
    for (const auto& line : scene.reportLines())
        if (line.rfind(" Root of Graph 2: ", 0) == 0)
            roots.push_back(line);
    EXPECT_EQ(roots, std::vector<std::string>({" Root of Graph 2: 1"}));
    EXPECT_EQ(run.substitutions(), 2);
    // Vertex 2 was the last to pass the degree test: rooted there, no levels.
    const qm::Graph& left = scene.workspace.graph(2);
    EXPECT_EQ(left.root, 2);
    EXPECT_TRUE(left.levels.empty());
}

// 1 with legs 2 - 5, 3 - 6 and 4 - 7.
const Adjacency spider = {{2, 3, 4}, {1, 5}, {1, 6}, {1, 7}, {2}, {3}, {4}};

struct BareCase {
    const char* name;
    Adjacency pattern, target;
    std::vector<std::string> body; // from " Substitutions:" to the count line
};

// Runs that write no substitution. The window never offers a pattern bigger
// than its target, but the run does not rely on that.
const BareCase bareCases[] = {
    {"NoTargetRootFitsTheLevelWidths",
     spider,
     sixVertices,
     {" Substitutions:", "_____________________________________", " 0 Substitutions found."}},
    {"RootPassesButAdmitsNothing",
     sixVertices,
     spider,
     {" Substitutions:", " Root of Graph 2: 1", "_____________________________________", " 0 Substitutions found."}},
};

TEST(ComparisonRun, RunsWithoutSubstitutions)
{
    for (const BareCase& bare : bareCases) {
        SCOPED_TRACE(bare.name);
        Scene scene(std::string("bare-") + bare.name);
        scene.place(1, treeFrom(bare.pattern), "P");
        scene.place(2, treeFrom(bare.target), "T");
        const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, 1);
        ASSERT_TRUE(run.outcome);
        const auto lines = scene.reportLines();
        const auto from = std::find(lines.begin(), lines.end(), " Substitutions:");
        ASSERT_NE(from, lines.end());
        const auto count = std::find_if(from, lines.end(), [](const std::string& line) {
            return line.find("Substitutions found.") != std::string::npos;
        });
        ASSERT_NE(count, lines.end());
        EXPECT_EQ(std::vector<std::string>(from, count + 1), bare.body);
        EXPECT_EQ(run.substitutions(), 0);
    }
}

TEST(ComparisonRun, IdentityIsAmongTheSubstitutionsOfACopy)
{
    std::mt19937 random(99);
    const Adjacency tree = grownTree({{2, 3, 4}, {1, 5}, {1}, {1}, {2}}, 20, random);
    Scene scene("copy");
    scene.place(1, treeFrom(tree), "Copy");
    scene.place(2, treeFrom(tree), "Copy");
    qmtest::RunSetup setup;
    Collected collected;
    collected.attach(setup);
    ASSERT_TRUE(qmtest::runComparison(scene.workspace, scene.ui, 1, setup).outcome);
    std::vector<i32> identity(tree.size());
    std::iota(identity.begin(), identity.end(), 1);
    EXPECT_NE(std::find(collected.mappings.begin(), collected.mappings.end(), identity), collected.mappings.end());
}

// A caterpillar of 100,000 vertices: 1 has three leaves and starts a spine of
// 49,998 vertices, each with one leaf. Only vertex 1 has degree 4, so the
// run tries one root and the search climbs about 50,000 levels.
TEST(ComparisonRun, DeepPatternRunsToItsEnd)
{
    const i32 spine = 49998;
    Adjacency tree = {{}, {}, {}, {}};
    for (i32 leaf = 2; leaf <= 4; ++leaf) {
        tree[0].push_back(leaf);
        tree[static_cast<std::size_t>(leaf - 1)].push_back(1);
    }
    i32 previous = 1;
    for (i32 k = 0; k < spine; ++k) {
        const auto vertex = static_cast<i32>(tree.size()) + 1;
        tree.push_back({previous, vertex + 1});
        tree.push_back({vertex});
        tree[static_cast<std::size_t>(previous - 1)].push_back(vertex);
        previous = vertex;
    }
    ASSERT_EQ(tree.size(), 100000u);

    Scene scene("deep");
    scene.place(1, treeFrom(tree), "Deep");
    scene.place(2, treeFrom(tree), "Deep");
    qmtest::RunSetup setup;
    Collected collected;
    collected.attach(setup);
    const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, 1, setup);
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.outcome->patternHeight, spine + 2);
    EXPECT_EQ(collected.mappings.size(), 6u); // the orders of 1's three leaves
    for (const auto& mapping : collected.mappings) {
        ASSERT_EQ(mapping.size(), tree.size());
        // Everything but the three leaves of 1 stays where it is.
        for (i32 v = 5; v <= static_cast<i32>(tree.size()); ++v)
            ASSERT_EQ(mapping[static_cast<std::size_t>(v - 1)], v);
    }
}

} // namespace
