/*
 * Builds trees as adjacency lists, roots them and checks the shape that the classifier stores in
 * the graph. A list goes through acceptedTree, then rootTree, then classifyShape, and graph.shape
 * is read after that. One suite runs a table of labelled trees from several roots; another
 * compares random trees with a second answer worked out from vertex degrees alone.
 */
#include "analysis_support.h"

using namespace analysis_test;

namespace {

struct ShapeCase {
    const char* label;
    Adjacency tree;
    qm::TreeShape shape;
};

Adjacency spider()
{
    // Three paths of length 2 from vertex 1: degrees 3, 2, 2, 2, 1, 1, 1.
    return {{2, 3, 4}, {1, 5}, {1, 6}, {1, 7}, {2}, {3}, {4}};
}

Adjacency starCentredAt(i32 centre, i32 n)
{
    // Vertices are numbered from 1 but the lists are indexed from 0, hence the subtraction of 1
    // below.
    Adjacency adjacency(static_cast<std::size_t>(n));
    for (i32 v = 1; v <= n; ++v)
        if (v != centre) {
            adjacency[static_cast<std::size_t>(centre - 1)].push_back(v);
            adjacency[static_cast<std::size_t>(v - 1)].push_back(centre);
        }
    return adjacency;
}

const ShapeCase shapeCases[] = {
    {"one vertex", {{}}, qm::TreeShape::Point},
    {"two vertices", chain(2), qm::TreeShape::Chain},
    {"path of 3 is a chain, not a star", chain(3), qm::TreeShape::Chain},
    {"path of 4", chain(4), qm::TreeShape::Chain},
    {"path of 200", chain(200), qm::TreeShape::Chain},
    {"path numbered out of order", {{3}, {3, 4}, {1, 2}, {2}}, qm::TreeShape::Chain},
    {"three leaves", star(3), qm::TreeShape::Star},
    {"200 leaves", star(200), qm::TreeShape::Star},
    {"star centred at its last vertex", starCentredAt(6, 6), qm::TreeShape::Star},
    {"spider of three legs", spider(), qm::TreeShape::Tree},
    {"two joined centres", {{2, 3, 4}, {1, 5, 6}, {1}, {1}, {2}, {2}}, qm::TreeShape::Tree},
    {"star with one longer ray", {{2, 3, 4}, {1}, {1}, {1, 5}, {4}}, qm::TreeShape::Tree},
};

class ShapeCases : public ::testing::TestWithParam<ShapeCase> {};

TEST_P(ShapeCases, ClassifiedTheSameFromEveryRoot)
{
    const ShapeCase& c = GetParam();
    qm::Graph graph = acceptedTree(c.tree);
    const auto n = static_cast<i32>(c.tree.size());
    // The step limits the roots tried on big trees: n = 200 gives a step of 28 and the roots 1, 29
    // and so on up to 197, while trees of up to 13 vertices are tried from each vertex.
    for (i32 r = 1; r <= n; r += std::max(1, n / 7)) {
        SCOPED_TRACE("root " + std::to_string(r));
        qm::rootTree(graph, r);
        qm::classifyShape(graph);
        EXPECT_EQ(graph.shape, c.shape);
    }
}

// Test names may hold letters, digits and underscores, so "path of 4" becomes path_of_4. Labels
// must still differ after this change.
INSTANTIATE_TEST_SUITE_P(Cases, ShapeCases, ::testing::ValuesIn(shapeCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(ShapeLabel, KeepsTheSixCharacterPrefix)
{
    EXPECT_EQ(qm::shapeLabelText("Type: Not Defined...", qm::TreeShape::Point), "Type: Point");
    EXPECT_EQ(qm::shapeLabelText("Type: Chain", qm::TreeShape::Star), "Type: Star");
    EXPECT_EQ(qm::shapeLabelText("Type: Star", qm::TreeShape::Tree), "Type: Tree");
    EXPECT_EQ(qm::shapeLabelText("Type: Tree", qm::TreeShape::Chain), "Type: Chain");
    EXPECT_EQ(qm::shapeLabelText("Type: Tree", qm::TreeShape::None), "Type: ");
}

// Degree rules read straight off the lists.
qm::TreeShape expectedShape(const Adjacency& tree)
{
    const auto n = static_cast<i32>(tree.size());
    i32 ones = 0, twos = 0, hubs = 0;
    for (const auto& run : tree) {
        const auto d = static_cast<i32>(run.size());
        ones += d == 1;
        twos += d == 2;
        hubs += d == n - 1;
    }
    // Has to come first: a single vertex has degree 0 = n - 1, so ones = 0 and hubs = 1 would pass
    // the star rule.
    if (n == 1)
        return qm::TreeShape::Point;
    // Has to come before the star rule: a path of 3 has ones = 2, twos = 1 and hubs = 1, which
    // fits both.
    if (ones == 2 && twos == n - 2)
        return qm::TreeShape::Chain;
    if (ones == n - 1 && hubs >= 1)
        return qm::TreeShape::Star;
    return qm::TreeShape::Tree;
}

TEST(Shape, RandomTreesMatchTheDegreeRules)
{
    std::mt19937 random(31337);
    int seen[5] = {};
    for (int round = 0; round < 400; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, 9)(random);
        const Adjacency tree = randomTree(n, random);
        qm::Graph graph = acceptedTree(tree);
        qm::rootTree(graph, std::uniform_int_distribution<i32>(1, n)(random));
        qm::classifyShape(graph);
        EXPECT_EQ(graph.shape, expectedShape(tree)) << foText(tree);
        ++seen[static_cast<int>(graph.shape)];
    }
    // Guards the test itself: if a shape were not drawn in 400 rounds, its rule would have gone
    // unchecked.
    for (int shape = 1; shape <= 4; ++shape)
        EXPECT_GT(seen[shape], 0) << "shape " << shape << " never drawn";
}

} // namespace
