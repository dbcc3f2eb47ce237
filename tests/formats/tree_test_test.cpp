// The one-walk tree test of convert against the checks it stands in for:
// isSymmetric and then checkTree, on random trees and on trees broken in
// every small way.
#include "analysis/checks.h"
#include "commands/tree_test.h"
#include "core/formats/undirected.h"
#include "formats_support.h"

#include <random>

namespace {

using namespace formats_test;

bool checksSayTree(qm::Graph graph)
{
    qm::SilentInterface ui;
    return qm::isSymmetric(graph) && qm::checkTree(graph, ui);
}

// A tree broken (or not) by one small change, chosen by `kind`.
Adjacency mutated(Adjacency lists, int kind, std::mt19937& random)
{
    const auto n = static_cast<i32>(lists.size());
    const auto vertex = [&] { return std::uniform_int_distribution<i32>(1, n)(random); };
    auto& run = lists[static_cast<std::size_t>(vertex() - 1)];
    switch (kind) {
    case 0: break;                                       // the tree itself
    case 1: if (!run.empty()) run.pop_back(); break;     // an entry without its partner
    case 2: run.push_back(vertex()); break;              // a new entry, a loop or a repeat
    case 3: if (!run.empty()) run.push_back(run[0]); break; // a repeated neighbour
    case 4: if (!run.empty()) run[0] = vertex(); break;  // an entry moved
    case 5: {                                            // an edge added both ways
        const i32 a = vertex(), b = vertex();
        lists[static_cast<std::size_t>(a - 1)].push_back(b);
        if (a != b)
            lists[static_cast<std::size_t>(b - 1)].push_back(a);
        break;
    }
    case 6: lists.push_back({}); break;                  // an isolated vertex
    case 7: {                                            // an edge taken out both ways
        auto& from = lists[0];
        if (from.empty())
            break;
        const i32 other = from.back();
        from.pop_back();
        auto& back = lists[static_cast<std::size_t>(other - 1)];
        back.erase(std::find(back.begin(), back.end(), 1));
        break;
    }
    }
    return lists;
}

TEST(TreeTest, AgreesWithTheChecks)
{
    std::mt19937 random(3);
    qm::TreeTest isTree;
    int trees = 0, others = 0;
    for (int round = 0; round < 20000; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, 9)(random);
        const int kind = std::uniform_int_distribution<int>(0, 7)(random);
        const Adjacency lists = mutated(test_trees::randomTree(n, random), kind, random);
        const qm::Graph graph = graphOf(lists);
        const bool expected = checksSayTree(graph);
        ASSERT_EQ(isTree(graph), expected) << "kind " << kind << ", " << ::testing::PrintToString(lists);
        (expected ? trees : others) += 1;
    }
    EXPECT_GT(trees, 2000);
    EXPECT_GT(others, 2000);
}

TEST(TreeTest, GraphsWhoseListsWereNotAllRead)
{
    qm::TreeTest isTree;
    qm::Graph one;
    one.vertexCount = 1; // a single vertex whose list never closed
    EXPECT_EQ(isTree(one), checksSayTree(one));
    EXPECT_TRUE(isTree(one));
    qm::Graph pathWithMore = graphOf({{2}, {1}});
    pathWithMore.vertexCount = 3;
    EXPECT_FALSE(isTree(pathWithMore));
    EXPECT_FALSE(isTree(qm::Graph{}));
}

// What the formats other than a library's can hold.
TEST(ListsAgreeBothWays, CountsEveryNeighbourFromBothEnds)
{
    const struct {
        const char* name;
        Adjacency lists;
        bool agree;
    } cases[] = {
        {"Path", {{2}, {1, 3}, {2}}, true},
        {"Loop", {{1, 2}, {1}}, true},
        {"DoubleEdge", {{2, 2}, {1, 1}}, true},
        {"RepeatFromOneEnd", {{2, 2}, {1}}, false},
        {"OneWay", {{2, 3}, {1}, {}}, false},
        {"Isolated", {{}, {}}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qm::listsAgreeBothWays(graphOf(c.lists)), c.agree);
    }
    qm::Graph unread = graphOf({{2}});
    unread.vertexCount = 2;
    EXPECT_FALSE(qm::listsAgreeBothWays(unread)) << "vertex 2's list was never read";
}

} // namespace
