#include "analysis_support.h"
#include "core/messages.h"

#include <set>

using namespace analysis_test;

namespace {

struct CheckCase {
    const char* label;
    std::string text; // size, then the lists
    bool symmetric;
    // Only when symmetric: checkTree runs after a successful isSymmetric.
    bool tree;
    i32 components, edges, cycleRank;
    bool errorInData;
};

const CheckCase checkCases[] = {
    {"one vertex, empty run", "1 0", true, true, 1, 0, 0, false},
    {"one vertex without its closing 0", "1", true, true, 1, 0, 0, false},
    {"one vertex naming itself", "1 1 0", true, false, 1, 1, 1, false},
    {"two vertices, empty runs", "2 0 0", true, false, 2, 0, 0, false},
    {"an edge", "2 2 0 1 0", true, true, 1, 1, 0, false},
    {"triangle", "3 2 3 0 1 3 0 1 2 0", true, false, 1, 3, 1, false},
    {"triangle plus an isolated vertex", "4 2 3 0 1 3 0 1 2 0 0", true, false, 2, 3, 1, false},
    {"two components, both trees", "4 2 0 1 0 4 0 3 0", true, false, 2, 2, 0, false},
    {"isolated vertex 1 before a tree", "3 0 3 0 2 0", true, false, 2, 1, 0, false},
    {"four-cycle", "4 2 4 0 1 3 0 2 4 0 3 1 0", true, false, 1, 4, 1, false},
    {"path with a self-loop inside", "3 2 0 1 2 3 0 2 0", true, false, 1, 3, 1, false},
    {"star of four", "4 2 3 4 0 1 0 1 0 1 0", true, true, 1, 3, 0, false},
    {"neighbour named twice in one run", "2 2 2 0 1 0", true, false, 1, 1, 0, false},
    {"neighbour named twice on both sides", "3 2 2 0 1 1 3 0 2 0", true, false, 1, 2, 0, false},
    {"1 lists 2, 2 lists nobody", "2 2 0 0", false, false, 0, 0, 0, false},
    {"2 lists 1, 1 lists nobody", "2 0 1 0", false, false, 0, 0, 0, false},
    {"asymmetry far down", "4 2 0 1 3 0 2 4 0 0", false, false, 0, 0, 0, false},
    {"one side names twice, other side not at all", "2 2 2 0 0", false, false, 0, 0, 0, false},
    {"file ends early: unread vertex named", "3 2 0 1 3 0", false, false, 0, 0, 0, false},
    {"file ends early: unread vertices isolated", "3 0 0", true, false, 3, 0, 0, false},
    {"file ends early after an edge", "3 2 0 1 0", true, false, 2, 1, 0, false},
    {"size 0", "0", true, false, 1, 0, 1, true},
    {"negative size", "-4 0 0", true, false, 1, 0, 1, true},
    {"two billion vertices, a far vertex named", "2000000000 1999999999 0", false, false, 0, 0, 0, false},
    {"two billion vertices, one edge read", "2000000000 2 0 1 0", true, false, 1999999999, 1, 0, false},
};

class CheckCases : public ::testing::TestWithParam<CheckCase> {};

TEST_P(CheckCases, SymmetryComponentsEdgesCycleRank)
{
    const CheckCase& c = GetParam();
    qm::Graph graph = loadedFrom(c.text);
    ASSERT_EQ(qm::isSymmetric(graph), c.symmetric);
    if (!c.symmetric)
        return;
    RecordingInterface ui;
    EXPECT_EQ(qm::checkTree(graph, ui), c.tree);
    EXPECT_EQ(graph.componentCount, c.components);
    EXPECT_EQ(graph.edgeCount, c.edges);
    EXPECT_EQ(graph.cycleRank, c.cycleRank);
    if (c.errorInData) {
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, "Attention");
        EXPECT_EQ(ui.messages[0].caption, "Error in data");
        EXPECT_EQ(ui.messages[0].buttons, qm::MessageButtons::Ok);
    } else {
        EXPECT_TRUE(ui.messages.empty());
    }
    if (c.tree) {
        // An accepted tree has a record and a run for every vertex.
        EXPECT_EQ(graph.listsRead(), graph.vertexCount);
    }
}

INSTANTIATE_TEST_SUITE_P(Cases, CheckCases, ::testing::ValuesIn(checkCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.label; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(Checks, AdjacencyLooksAtOneRunOnly)
{
    const qm::Graph graph = loadedFrom("3 2 0 0");
    EXPECT_TRUE(qm::isAdjacent(graph, 1, 2));
    EXPECT_FALSE(qm::isAdjacent(graph, 2, 1));
    EXPECT_FALSE(qm::isAdjacent(graph, 1, 1));
    EXPECT_FALSE(qm::isAdjacent(graph, 3, 1)) << "an unread list is empty";
}

TEST(Checks, ChainOf300IsATree)
{
    qm::Graph graph = loaded(chain(300));
    ASSERT_TRUE(qm::isSymmetric(graph));
    RecordingInterface ui;
    EXPECT_TRUE(qm::checkTree(graph, ui));
    EXPECT_EQ(graph.componentCount, 1);
    EXPECT_EQ(graph.edgeCount, 299);
    EXPECT_EQ(graph.cycleRank, 0);
}

TEST(Checks, RandomTreesAreTreesAndLoseThatWithOneMoreEdge)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 200; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(2, 40)(random);
        Adjacency tree = randomTree(n, random);
        SCOPED_TRACE(foText(tree));
        qm::Graph graph = loaded(tree);
        RecordingInterface ui;
        ASSERT_TRUE(qm::isSymmetric(graph));
        EXPECT_TRUE(qm::checkTree(graph, ui));
        EXPECT_EQ(graph.edgeCount, n - 1);

        // A chord between two vertices not yet joined makes one cycle.
        const i32 a = std::uniform_int_distribution<i32>(1, n)(random);
        i32 b = std::uniform_int_distribution<i32>(1, n)(random);
        auto& runA = tree[static_cast<std::size_t>(a - 1)];
        if (a == b || std::find(runA.begin(), runA.end(), b) != runA.end())
            continue;
        runA.push_back(b);
        qm::Graph oneSided = loaded(tree);
        EXPECT_FALSE(qm::isSymmetric(oneSided));
        tree[static_cast<std::size_t>(b - 1)].push_back(a);
        qm::Graph withChord = loaded(tree);
        ASSERT_TRUE(qm::isSymmetric(withChord));
        EXPECT_FALSE(qm::checkTree(withChord, ui));
        EXPECT_EQ(withChord.edgeCount, n);
        EXPECT_EQ(withChord.componentCount, 1);
        EXPECT_EQ(withChord.cycleRank, 1);
    }
}

} // namespace

namespace {

// The checks straight from their definitions, over the runs as loaded
// (unread lists empty), with sets instead of scans.
struct Reference {
    bool symmetric = false;
    bool tree = false;
    i32 components = 0, edges = 0;
};

Reference reference(const qm::Graph& graph)
{
    const i32 n = graph.vertexCount;
    std::set<std::pair<i32, i32>> arcs;
    bool repeated = false;
    for (i32 v = 1; v <= graph.listsRead(); ++v)
        for (i32 u : graph.run(v))
            repeated |= !arcs.insert({v, u}).second;
    Reference result;
    result.symmetric = std::all_of(arcs.begin(), arcs.end(), [&](const auto& arc) {
        return arcs.count({arc.second, arc.first}) == 1;
    });
    if (!result.symmetric || n <= 0)
        return result;
    for (const auto& [v, u] : arcs)
        result.edges += v <= u;
    std::vector<i32> component(static_cast<std::size_t>(n) + 1, 0);
    for (i32 s = 1; s <= n; ++s) {
        if (component[static_cast<std::size_t>(s)] != 0)
            continue;
        ++result.components;
        std::vector<i32> stack{s};
        component[static_cast<std::size_t>(s)] = result.components;
        while (!stack.empty()) {
            const i32 v = stack.back();
            stack.pop_back();
            for (auto it = arcs.lower_bound({v, 0}); it != arcs.end() && it->first == v; ++it)
                if (component[static_cast<std::size_t>(it->second)] == 0) {
                    component[static_cast<std::size_t>(it->second)] = result.components;
                    stack.push_back(it->second);
                }
        }
    }
    result.tree = result.components == 1 && result.edges == n - 1 && !repeated;
    return result;
}

// A random tree's data with a few tokens dropped, repeated, swapped for
// other numbers or for garbage.
std::string mutated(const Adjacency& tree, std::mt19937& random)
{
    std::istringstream in(foText(tree));
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    const auto n = static_cast<i32>(tree.size());
    const int changes = std::uniform_int_distribution<int>(0, 3)(random);
    for (int k = 0; k < changes && tokens.size() > 1; ++k) {
        const auto at = std::uniform_int_distribution<std::size_t>(1, tokens.size() - 1)(random);
        switch (std::uniform_int_distribution<int>(0, 5)(random)) {
        case 0: tokens.erase(tokens.begin() + static_cast<std::ptrdiff_t>(at)); break;
        case 1: tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), tokens[at]); break;
        case 2: tokens[at] = std::to_string(std::uniform_int_distribution<i32>(-1, n + 1)(random)); break;
        case 3: tokens.insert(tokens.begin() + static_cast<std::ptrdiff_t>(at), "0"); break;
        case 4: tokens[at] = "x"; break;
        default: tokens.resize(at); break;
        }
    }
    if (std::uniform_int_distribution<int>(0, 9)(random) == 0)
        tokens[0] = std::to_string(std::uniform_int_distribution<i32>(-1, n + 2)(random));
    std::string text;
    for (const auto& token : tokens)
        text += token + ' ';
    return text;
}

TEST(Checks, AgreeWithTheDefinitionsOnDamagedData)
{
    std::mt19937 random(424242);
    int accepted = 0, rejected = 0;
    for (int round = 0; round < 4000; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, 7)(random);
        const std::string text = mutated(randomTree(n, random), random);
        SCOPED_TRACE(text);
        qm::Graph graph = loadedFrom(text);
        const Reference expected = reference(graph);
        ASSERT_EQ(qm::isSymmetric(graph), expected.symmetric);
        if (!expected.symmetric)
            continue;
        RecordingInterface ui;
        const bool tree = qm::checkTree(graph, ui);
        ASSERT_EQ(tree, expected.tree);
        if (graph.vertexCount > 0) {
            EXPECT_EQ(graph.componentCount, expected.components);
            EXPECT_EQ(graph.edgeCount, expected.edges);
        }
        if (!tree) {
            ++rejected;
            continue;
        }
        ++accepted;
        const Adjacency runs = runsOf(graph);
        const i32 r = std::uniform_int_distribution<i32>(1, graph.vertexCount)(random);
        qm::rootTree(graph, r);
        expectRooted(graph, runs, r);
        qm::buildLevels(graph);
        expectLevels(graph);
        if (HasFailure())
            return;
    }
    EXPECT_GT(accepted, 500);
    EXPECT_GT(rejected, 500);
}

} // namespace
