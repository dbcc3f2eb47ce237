// The run against the literal method on seeded random pairs: the same report,
// byte for byte, and the same graphs afterwards, after earlier root picks and
// earlier runs in either direction.
#include "literal_method.h"
#include "search_support.h"

#include <memory>

using namespace search_test;

namespace {

const qm::Clock::time_point fixedTime = qm::Clock::from_time_t(1700000000);

// One workspace per method, fed the same actions; the engine's on one
// thread and on several.
struct Side {
    Side(const std::string& name, unsigned searchThreads) : scene(name), jobs(searchThreads) {}
    Scene scene;
    unsigned jobs = 1;
    qm::Graph& graph(int slot) { return scene.workspace.graph(slot); }

    void compare(int patternSlot, bool literal)
    {
        qmtest::RunSetup setup;
        setup.options.jobs = jobs;
        setup.options.fitLimits = fitLimits;
        setup.options.now = [] { return fixedTime; };
        setup.locale = std::locale::classic();
        scene.ui.answers = {qm::MessageAnswer::No};
        scene.ui.statuses.clear();
        const int stepsBefore = scene.ui.stepsTaken;
        if (literal)
            rulesSteps = literalComparison(scene.workspace, scene.ui, patternSlot, setup);
        else
            EXPECT_TRUE(qmtest::runComparison(scene.workspace, scene.ui, patternSlot, setup).completed());
        steps = scene.ui.stepsTaken - stepsBefore;
    }
    // What the last run stepped the progress bar by, and for the literal
    // method what the rules say it should.
    qm::i64 steps = 0, rulesSteps = 0;
    qm::FitTable::Limits fitLimits;
    // A pick in the slot's root list: the window re-roots and draws.
    void pick(int slot, i32 root)
    {
        qm::rootTree(graph(slot), root);
        qm::buildLevels(graph(slot));
    }
};

void expectSameGraph(const qm::Graph& actual, const qm::Graph& expected, const std::string& which)
{
    SCOPED_TRACE(which);
    EXPECT_EQ(actual.root, expected.root);
    EXPECT_EQ(actual.foEntries, expected.foEntries);
    EXPECT_EQ(actual.levels, expected.levels);
    EXPECT_EQ(actual.maxLevelWidth, expected.maxLevelWidth);
    EXPECT_EQ(actual.levelLeaves, expected.levelLeaves);
    ASSERT_EQ(actual.leafLists.size(), expected.leafLists.size());
    for (std::size_t k = 0; k < actual.leafLists.size(); ++k) {
        EXPECT_EQ(actual.leafLists[k].candidates, expected.leafLists[k].candidates) << "leaf " << k;
        EXPECT_EQ(actual.leafLists[k].linkLists(), expected.leafLists[k].linkLists()) << "leaf " << k;
    }
    for (i32 v = 1; v <= expected.vertexCount; ++v) {
        EXPECT_EQ(actual.vertex(v).level, expected.vertex(v).level) << "vertex " << v;
        EXPECT_EQ(actual.vertex(v).height, expected.vertex(v).height) << "vertex " << v;
        EXPECT_EQ(actual.vertex(v).degree, expected.vertex(v).degree) << "vertex " << v;
    }
}

// Shapes that stress the child orders: a hub with many branches, a deep
// chain, brooms (a path ending in many leaves), hung on a random tree.
Adjacency stressTree(i32 n, std::mt19937& random)
{
    Adjacency tree = randomTree(std::max<i32>(2, n / 3), random);
    const auto add = [&](i32 parent) {
        tree.push_back({parent});
        const auto v = static_cast<i32>(tree.size());
        tree[static_cast<std::size_t>(parent - 1)].push_back(v);
        return v;
    };
    const auto any = [&] { return std::uniform_int_distribution<i32>(1, static_cast<i32>(tree.size()))(random); };
    while (static_cast<i32>(tree.size()) < n) {
        switch (random() % 3) {
        case 0: { // a hub: a vertex with many short branches
            const i32 hub = any();
            for (int k = 0; k < 12 && static_cast<i32>(tree.size()) < n; ++k) {
                const i32 child = add(hub);
                if (random() % 2)
                    add(child);
            }
            break;
        }
        case 1: { // a deep chain
            i32 last = any();
            for (int k = 0; k < 200 && static_cast<i32>(tree.size()) < n; ++k)
                last = add(last);
            break;
        }
        default: { // a broom
            i32 last = any();
            for (int k = 0; k < 6; ++k)
                last = add(last);
            for (int k = 0; k < 12 && static_cast<i32>(tree.size()) < n; ++k)
                add(last);
        }
        }
    }
    return grownTree(tree, 0, random); // shuffles labels and run orders
}

Adjacency treeShaped(i32 n, std::mt19937& random, bool stressed)
{
    for (;;) {
        Adjacency tree = stressed ? stressTree(n, random) : randomTree(n, random);
        if (isTreeShape(tree))
            return tree;
    }
}

// The same status texts in the same order, and the progress steps the
// rules give.
void expectSameProgress(const Side& fast, const Side& literal)
{
    EXPECT_EQ(fast.scene.ui.statuses, literal.scene.ui.statuses);
    EXPECT_EQ(literal.steps, literal.rulesSteps);
    EXPECT_EQ(fast.steps, literal.steps);
}

// The engine searches on one thread, on two and on seven: the same bytes,
// the same graphs afterwards.
constexpr unsigned threadCounts[] = {1, 2, 7};

void checkPair(const Adjacency& patternTree, const Adjacency& targetTree, std::mt19937& random,
               qm::FitTable::Limits fitLimits = {})
{
    // Report names unique to the test, which ctest may run beside others.
    const std::string name = ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::vector<std::unique_ptr<Side>> fast;
    for (unsigned jobs : threadCounts)
        fast.push_back(std::make_unique<Side>(name + "-fast" + std::to_string(jobs), jobs));
    Side literal(name + "-literal", 1);
    std::vector<Side*> sides{&literal};
    for (const auto& side : fast) {
        side->fitLimits = fitLimits;
        sides.push_back(side.get());
    }
    for (Side* side : sides) {
        side->scene.place(1, treeFrom(patternTree), "P");
        side->scene.place(2, treeFrom(targetTree), "T");
    }
    const auto compare = [&](int patternSlot) {
        literal.compare(patternSlot, true);
        for (const auto& side : fast) {
            SCOPED_TRACE("jobs " + std::to_string(side->jobs));
            side->compare(patternSlot, false);
            expectSameProgress(*side, literal);
        }
    };
    // A few actions, the same on every side: picks, runs in either direction.
    const int actions = std::uniform_int_distribution<int>(1, 5)(random);
    for (int k = 0; k < actions; ++k) {
        const int choice = static_cast<int>(random() % 4);
        if (choice < 2) {
            const int slot = choice + 1;
            const i32 root = std::uniform_int_distribution<i32>(1, literal.graph(slot).vertexCount)(random);
            for (Side* side : sides)
                side->pick(slot, root);
        } else {
            // The run itself compares no sizes: the other direction stirs
            // the smaller tree's runs at many roots.
            compare(choice == 2 ? 1 : 2);
        }
    }
    compare(1);
    for (const auto& side : fast) {
        SCOPED_TRACE("jobs " + std::to_string(side->jobs));
        EXPECT_EQ(side->scene.reportText(), literal.scene.reportText());
        expectSameGraph(side->graph(1), literal.graph(1), "graph 1");
        expectSameGraph(side->graph(2), literal.graph(2), "graph 2");
    }
}

TEST(LiteralMethod, SmallRandomPairs)
{
    std::mt19937 random(8086);
    for (int round = 0; round < 300; ++round) {
        const i32 p = std::uniform_int_distribution<i32>(5, 9)(random);
        const Adjacency pattern = treeShaped(p, random, false);
        const i32 t = std::uniform_int_distribution<i32>(p, 40)(random);
        Adjacency target;
        do
            target = round % 2 ? grownTree(pattern, t - p, random) : randomTree(t, random);
        while (!isTreeShape(target));
        SCOPED_TRACE("round " + std::to_string(round) + "\npattern:\n" + foText(pattern) + "target:\n" + foText(target));
        checkPair(pattern, target, random);
        if (HasFailure())
            return;
    }
}

TEST(LiteralMethod, TargetsWithHubsChainsAndBrooms)
{
    std::mt19937 random(1979);
    for (int round = 0; round < 4; ++round) {
        // Small patterns: hubs multiply the substitutions of every leaf.
        const i32 p = std::uniform_int_distribution<i32>(5, 7)(random);
        const Adjacency pattern = treeShaped(p, random, false);
        const Adjacency target = treeShaped(std::uniform_int_distribution<i32>(1500, 3000)(random), random, true);
        SCOPED_TRACE("round " + std::to_string(round) + "\npattern:\n" + foText(pattern));
        checkPair(pattern, target, random);
        if (HasFailure())
            return;
    }
}

// Pairs on which the backtracking tries many branches that write nothing,
// at sizes it still finishes: a pattern whose three children each need k
// leaves where the target's second child has too few; a centre with three
// legs of three into a hub whose legs are too short; three cherries into a
// hub of hubs of leaves; and a fit found only deep below a hub.
TEST(LiteralMethod, PairsFullOfDeadBranches)
{
    using namespace test_trees;
    const struct {
        const char* name;
        Adjacency pattern, target;
    } pairs[] = {
        {"HangK3", hang(3, 3, 3), hang(3, 5, 2)},
        {"HangK4", hang(4, 4, 4), hang(4, 6, 3)},
        {"ForkIntoHubOfShortLegs", threeLegs(), hubOf(30, 2)},
        {"CherriesIntoHubOfHubs", threeCherries(), hubOf(4, 3)},
        {"LegsIntoHubWithOneLongLeg", fromEdges(7, {{1, 2}, {1, 3}, {1, 4}, {4, 5}, {5, 6}, {6, 7}}), hubOf(25, 2, 3)},
    };
    std::mt19937 random(404);
    for (const auto& pair : pairs) {
        SCOPED_TRACE(pair.name);
        checkPair(pair.pattern, pair.target, random);
        // Without room for the table the search only errs towards trying.
        checkPair(pair.pattern, pair.target, random, {.bytes = 0});
        if (HasFailure())
            return;
    }
}

// Patterns whose pruning needs more kinds than a tight table holds: a deep
// branch and identical legs, into the same shape with its last leg a vertex
// short (grown at random, which may lengthen that leg again), within the
// default budget, with room for a few rows, with little work, and none.
TEST(LiteralMethod, DecoysWithALegAVertexShort)
{
    const struct {
        const char* name;
        qm::FitTable::Limits limits;
    } budgets[] = {
        {"Default", {}}, {"FewRows", {.bytes = 96}}, {"LittleWork", {.work = 200}}, {"NoRoom", {.bytes = 0}},
    };
    std::mt19937 random(2501);
    for (int round = 0; round < 12; ++round) {
        const i32 legs = std::uniform_int_distribution<i32>(3, 4)(random);
        const i32 length = std::uniform_int_distribution<i32>(2, 3)(random);
        const i32 deep = std::uniform_int_distribution<i32>(2, 7)(random);
        const Adjacency pattern = test_trees::decoy(legs, length, deep);
        Adjacency target = grownTree(test_trees::decoy(legs, length, deep, true),
                                     std::uniform_int_distribution<i32>(0, 12)(random), random);
        for (const auto& [name, limits] : budgets) {
            SCOPED_TRACE("round " + std::to_string(round) + ", " + name + "\npattern:\n" + foText(pattern)
                         + "target:\n" + foText(target));
            checkPair(pattern, target, random, limits);
            if (HasFailure())
                return;
        }
    }
}

// Seeded pairs with a table that has room for a few rows only, or little
// work: the rows that give way are answered from their children, the rest
// assumed, and the report is the literal method's all the same.
TEST(LiteralMethod, RandomPairsWithATightTable)
{
    const qm::FitTable::Limits budgets[] = {{.bytes = 48}, {.bytes = 200}, {.work = 30}, {.work = 300}};
    std::mt19937 random(4242);
    for (int round = 0; round < 40; ++round) {
        const i32 p = std::uniform_int_distribution<i32>(6, 10)(random);
        const Adjacency pattern = treeShaped(p, random, false);
        const Adjacency target = treeShaped(std::uniform_int_distribution<i32>(p, 40)(random), random, round % 2 == 0);
        for (const qm::FitTable::Limits& limits : budgets) {
            SCOPED_TRACE("round " + std::to_string(round) + ", bytes " + std::to_string(limits.bytes) + ", work "
                         + std::to_string(limits.work));
            checkPair(pattern, target, random, limits);
            if (HasFailure())
                return;
        }
    }
}

TEST(LiteralMethod, RandomPairsWithoutRoomForTheFitTable)
{
    std::mt19937 random(77);
    for (int round = 0; round < 60; ++round) {
        const i32 p = std::uniform_int_distribution<i32>(5, 9)(random);
        const Adjacency pattern = treeShaped(p, random, false);
        const Adjacency target = treeShaped(std::uniform_int_distribution<i32>(p, 40)(random), random, round % 2 == 0);
        SCOPED_TRACE("round " + std::to_string(round));
        checkPair(pattern, target, random, {.bytes = 0});
        if (HasFailure())
            return;
    }
}

} // namespace
