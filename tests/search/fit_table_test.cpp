// The fit table against the definition: a pattern subtree fits on y coming
// from x when its root's children go to distinct neighbours of y other than
// x, each fitting there in turn; tried exhaustively on small random trees.
#include "counting/fit_table.h"
#include "counting/pattern_kinds.h"
#include "search_support.h"

#include <map>

using namespace search_test;
using test_trees::chain;
using test_trees::threeCherries;

namespace {

// Subtree of pattern vertex u (the pattern rooted as given) on target vertex
// y, the target entered from x (0: y is the root and all neighbours count).
bool fitsByDefinition(const qm::Graph& pattern, i32 u, const Adjacency& target, i32 x, i32 y)
{
    const auto children = pattern.children(u);
    std::vector<i32> places;
    for (i32 z : target[static_cast<std::size_t>(y - 1)])
        if (z != x)
            places.push_back(z);
    std::vector<bool> taken(places.size(), false);
    auto place = [&](auto& self, std::size_t k) -> bool {
        if (k == children.size())
            return true;
        for (std::size_t q = 0; q < places.size(); ++q)
            if (!taken[q] && fitsByDefinition(pattern, children[k], target, y, places[q])) {
                taken[q] = true;
                const bool rest = self(self, k + 1);
                taken[q] = false;
                if (rest)
                    return true;
            }
        return false;
    };
    return place(place, 0);
}

// Targets with hubs and long legs as well as plain random ones.
Adjacency randomTarget(int round, std::mt19937& random)
{
    const i32 t = std::uniform_int_distribution<i32>(6, 22)(random);
    Adjacency tree = randomTree(t, random);
    if (round % 3 == 0)
        tree = grownTree(tree, 8, random);
    if (round % 3 == 1) {
        // A hub: many leaves on one vertex.
        const i32 hub = std::uniform_int_distribution<i32>(1, t)(random);
        for (int k = 0; k < 9; ++k) {
            tree.push_back({hub});
            tree[static_cast<std::size_t>(hub - 1)].push_back(static_cast<i32>(tree.size()));
        }
    }
    return tree;
}

// Within any budget of bytes or work, a kind the table knows answers as the
// definition does, and any other only ever says "fits" too often; the
// neighbours it visits are those it says fit, in run order. Tight budgets
// leave rows out, which are then answered from their children's rows.
TEST(FitTable, AgreesWithTheDefinitionOnEveryDirectedEdgeWithinAnyBudget)
{
    const struct {
        const char* name;
        qm::FitTable::Limits limits;
    } budgets[] = {
        {"Default", {}}, {"RoomForTwoRows", {.bytes = 64}}, {"RoomForOneRow", {.bytes = 40}},
        {"LittleWork", {.work = 60}}, {"NoRoom", {.bytes = 0}},
    };
    std::map<std::string, int> fromChildren, unknown;
    std::mt19937 random(2718);
    for (int round = 0; round < 1000; ++round) {
        // Bigger patterns have kinds enough for the rows to stay in the
        // order the table works them out in.
        const Adjacency patternTree =
            randomTree(round % 2 == 0 ? std::uniform_int_distribution<i32>(2, 9)(random)
                                      : std::uniform_int_distribution<i32>(10, 16)(random),
                       random);
        const Adjacency targetTree = randomTarget(round, random);
        const auto p = static_cast<i32>(patternTree.size());
        const auto t = static_cast<i32>(targetTree.size());
        const qm::Graph pattern = rootedAt(patternTree, std::uniform_int_distribution<i32>(1, p)(random));
        const qm::Graph target = rootedAt(targetTree, std::uniform_int_distribution<i32>(1, t)(random));
        const qm::PatternKinds kinds = qm::patternKinds(pattern, pattern.root);
        for (const auto& [name, limits] : budgets) {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + name + "\npattern:\n" + foText(patternTree)
                         + "target:\n" + foText(targetTree));
            const std::optional<qm::FitTable> table = qm::FitTable::build(kinds, target, limits);
            ASSERT_TRUE(table);
            for (i32 u = 1; u <= p; ++u) {
                // The root's own kind goes only on a root: fitsAsRoot below.
                if (u == pattern.root)
                    continue;
                const i32 kind = kinds.kindOf[static_cast<std::size_t>(u - 1)];
                const bool known = table->known(kind);
                fromChildren[name] += known && !table->kept(kind) && pattern.run(u).size() > 1;
                unknown[name] += !known;
                for (i32 x = 1; x <= t; ++x) {
                    std::vector<i32> fitting, visited;
                    for (i32 y : target.run(x)) {
                        const bool fits = table->fits(kind, x, y);
                        if (known || !fits) {
                            ASSERT_EQ(fits, fitsByDefinition(pattern, u, targetTree, x, y))
                                << "vertex " << u << " on " << y << " from " << x;
                        }
                        if (fits)
                            fitting.push_back(y);
                    }
                    table->forEachFit(kind, x, 0, [&](i32 y) { visited.push_back(y); });
                    ASSERT_EQ(visited, fitting) << "vertex " << u << ", neighbours of " << x;
                }
            }
            const bool rootKnown = table->known(kinds.rootKind);
            for (i32 v = 1; v <= t; ++v) {
                if (const bool fits = table->fitsAsRoot(v); rootKnown || !fits) {
                    ASSERT_EQ(fits, fitsByDefinition(pattern, pattern.root, targetTree, 0, v)) << "root " << v;
                }
            }
        }
    }
    EXPECT_EQ(unknown["Default"], 0);
    EXPECT_GT(fromChildren["RoomForOneRow"], 200);
    EXPECT_GT(fromChildren["LittleWork"], 200);
    EXPECT_GT(unknown["LittleWork"], 200);
    EXPECT_EQ(fromChildren["NoRoom"], 0);
}

TEST(FitTable, VisitsTheFittingNeighboursInRunOrder)
{
    // A hub with 300 leaves and three longer legs scattered among them: only
    // the legs take a path of two.
    Adjacency target{{}};
    std::vector<i32> expected;
    for (i32 k = 0; k < 300; ++k) {
        target.push_back({1});
        const auto leaf = static_cast<i32>(target.size());
        target[0].push_back(leaf);
        if (k == 7 || k == 150 || k == 299) {
            target.push_back({leaf});
            target[static_cast<std::size_t>(leaf - 1)].push_back(static_cast<i32>(target.size()));
            expected.push_back(leaf);
        }
    }
    const qm::Graph pattern = rootedAt(chain(3), 1);
    const qm::Graph hub = rootedAt(target, 1);
    const qm::PatternKinds kinds = qm::patternKinds(pattern, pattern.root);
    const std::optional<qm::FitTable> table = qm::FitTable::build(kinds, hub, {});
    ASSERT_TRUE(table);
    std::vector<i32> visited;
    table->forEachFit(kinds.kindOf[1], 1, 0, [&](i32 y) { visited.push_back(y); });
    EXPECT_EQ(visited, expected);
    visited.clear();
    table->forEachFit(kinds.kindOf[1], 1, expected[1], [&](i32 y) { visited.push_back(y); });
    EXPECT_EQ(visited, (std::vector<i32>{expected[0], expected[2]}));
}

TEST(FitTable, KindsPastTheBudgetFitEverywhere)
{
    std::mt19937 random(5);
    const qm::Graph pattern = rootedAt(threeCherries(), 1);
    const qm::Graph target = rootedAt(randomTree(40, random), 1);
    const qm::PatternKinds kinds = qm::patternKinds(pattern, pattern.root);
    const std::optional<qm::FitTable> table = qm::FitTable::build(kinds, target, {.bytes = 0});
    ASSERT_TRUE(table);
    const i32 cherry = kinds.kindOf[1];
    EXPECT_FALSE(table->known(cherry));
    for (i32 x = 1; x <= target.vertexCount; ++x)
        for (i32 y : target.run(x))
            EXPECT_TRUE(table->fits(cherry, x, y));
    EXPECT_EQ(table->bytes(), target.vertexCount > 0 ? (static_cast<std::size_t>(target.vertexCount) + 63) / 64 * 8 : 0);
}

TEST(FitTable, StopsWhenAsked)
{
    std::mt19937 random(9);
    const qm::Graph pattern = rootedAt(threeCherries(), 1);
    const qm::Graph target = rootedAt(randomTree(5000, random), 1);
    int asked = 0;
    EXPECT_FALSE(qm::FitTable::build(qm::patternKinds(pattern, pattern.root), target, {}, [&] { return ++asked > 3; }));
    EXPECT_EQ(asked, 4);
}

} // namespace
