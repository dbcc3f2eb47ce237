/*
 * Roots trees of many forms several times over without resetting them, so each rooting starts from
 * the runs the last one left. Each step copies the runs, calls rootTree, checks the result against
 * that copy, then builds the levels and checks those too. The first test draws many small trees
 * and random roots; the second takes a few large ones at fixed roots.
 */
#include "analysis_support.h"

using namespace analysis_test;

namespace {

// Seeded random trees, each rooted at several vertices in turn: every
// rooting is checked against the runs the one before it left.
TEST(RootingProperties, RandomTreesRootedAgainAndAgain)
{
    std::mt19937 random(7041);
    for (int round = 0; round < 300; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, 70)(random);
        const Adjacency tree = randomTree(n, random);
        SCOPED_TRACE(foText(tree));
        qm::Graph graph = acceptedTree(tree);
        for (int rooting = 0; rooting < 4; ++rooting) {
            const i32 r = std::uniform_int_distribution<i32>(1, n)(random);
            SCOPED_TRACE("root " + std::to_string(r));
            // The copy must come before rootTree, which reorders the runs in place.
            const Adjacency before = runsOf(graph);
            qm::rootTree(graph, r);
            expectRooted(graph, before, r);
            qm::buildLevels(graph);
            expectLevels(graph);
            if (HasFatalFailure() || HasNonfatalFailure())
                return;
        }
    }
}

TEST(RootingProperties, LongAndBushyTrees)
{
    std::mt19937 random(99);
    // A caterpillar: a spine with leaves, deep and wide at once.
    constexpr i32 spine = 2000;
    Adjacency caterpillar = chain(spine);
    // Spine vertices 1, 4, ..., 1999 get three leaves each: 667 vertices, 2001 leaves, 4001
    // vertices in all.
    for (i32 v = 1; v <= spine; v += 3)
        for (int leaf = 0; leaf < 3; ++leaf) {
            caterpillar.push_back({v});
            caterpillar[static_cast<std::size_t>(v - 1)].push_back(static_cast<i32>(caterpillar.size()));
        }
    for (const Adjacency& tree : {caterpillar, randomTree(5000, random), star(3000)}) {
        qm::Graph graph = acceptedTree(tree);
        // For the caterpillar these are 1, 4001 and 2000: one spine vertex, the last leaf added
        // and another spine vertex.
        for (i32 r : {1, static_cast<i32>(tree.size()), static_cast<i32>(tree.size()) / 2}) {
            SCOPED_TRACE("root " + std::to_string(r));
            const Adjacency before = runsOf(graph);
            qm::rootTree(graph, r);
            expectRooted(graph, before, r);
            qm::buildLevels(graph);
            expectLevels(graph);
        }
    }
}

} // namespace
