// The runs, levels, heights and degrees rootAfterRootings leaves against
// rooting for real at every vertex of sufficient degree in turn.
#include "analysis/final_rooting.h"
#include "analysis_support.h"

using namespace analysis_test;

namespace {

// Two copies of one tree take different routes to the same end: one is rooted vertex by vertex,
// the other gets a single call, and the results must match field by field.
TEST(FinalRooting, AsRootingAtEveryVertexOfSufficientDegreeInTurn)
{
    std::mt19937 random(1618);
    for (int trial = 0; trial < 400; ++trial) {
        Adjacency tree = randomTree(std::uniform_int_distribution<i32>(1, 60)(random), random);
        if (trial % 4 == 0) {
            // A hub, whose run holds many neighbours towards roots.
            const auto hub = std::uniform_int_distribution<i32>(1, static_cast<i32>(tree.size()))(random);
            for (int k = 0; k < 30; ++k) {
                // The new leaf is appended first, so tree.size() on the next line is already its
                // number, counted from 1.
                tree.push_back({hub});
                tree[static_cast<std::size_t>(hub - 1)].push_back(static_cast<i32>(tree.size()));
            }
        }
        qm::Graph literal = acceptedTree(tree);
        const i32 n = literal.vertexCount;
        qm::rootTree(literal, std::uniform_int_distribution<i32>(1, n)(random));
        // The copy is taken after a random first rooting, because the order within a run depends
        // on the rootings before it and both sides must start from the same runs.
        qm::Graph fast = literal;
        const i32 minDegree = std::uniform_int_distribution<i32>(0, 4)(random);
        i32 lastRoot = 0;
        // The first vertex of sufficient degree is taken without a draw; each later one replaces
        // it three times in four, so the last root may lie below the highest candidate.
        for (i32 v = 1; v <= n; ++v)
            if (literal.vertex(v).degree >= minDegree && (lastRoot == 0 || random() % 4 != 0))
                lastRoot = v;
        // With no candidate there is nothing to compare, as for a single vertex when the minimum
        // degree is 1.
        if (lastRoot == 0)
            continue;
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", minimum degree " << minDegree << ", last root "
                                        << lastRoot << "\n"
                                        << foText(runsOf(fast)));
        // lastRoot itself has sufficient degree, so the last real rooting is at that vertex.
        for (i32 v = 1; v <= lastRoot; ++v)
            if (literal.vertex(v).degree >= minDegree)
                qm::rootTree(literal, v);
        qm::rootAfterRootings(fast, lastRoot, minDegree);
        EXPECT_EQ(fast.root, literal.root);
        EXPECT_EQ(fast.foEntries, literal.foEntries);
        EXPECT_EQ(levelsOf(fast), levelsOf(literal));
        EXPECT_EQ(heightsOf(fast), heightsOf(literal));
        EXPECT_EQ(degreesOf(fast), degreesOf(literal));
        EXPECT_TRUE(fast.levels.empty());
        if (HasFailure())
            return;
    }
}

} // namespace
