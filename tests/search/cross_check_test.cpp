// The general method against an enumerator written from the definition of an
// embedding, on seeded random pairs of Tree-shaped trees.
#include "search/comparison.h"
#include "search_support.h"

using namespace search_test;

namespace {

Adjacency randomTreeShaped(i32 n, std::mt19937& random)
{
    for (;;) {
        Adjacency tree = randomTree(n, random);
        if (isTreeShape(tree))
            return tree;
    }
}

struct Pair {
    Adjacency pattern, target;
};

// Half the targets grow from their pattern, so that most pairs have
// substitutions; the others are independent random trees.
Pair randomPair(int round, std::mt19937& random)
{
    // The smallest Tree-shaped tree has five vertices.
    const i32 p = std::uniform_int_distribution<i32>(5, 8)(random);
    Pair pair{randomTreeShaped(p, random), {}};
    const i32 t = std::uniform_int_distribution<i32>(p, 14)(random);
    if (round % 2 == 0) {
        do
            pair.target = grownTree(pair.pattern, t - p, random);
        while (!isTreeShape(pair.target));
    } else {
        pair.target = randomTreeShaped(t, random);
    }
    return pair;
}

TEST(CrossCheck, GeneralMethodFindsExactlyTheEmbeddings)
{
    std::mt19937 random(314159);
    Scene scene("cross-check");
    int withSubstitutions = 0;
    for (int round = 0; round < 400; ++round) {
        const Pair pair = randomPair(round, random);
        SCOPED_TRACE("round " + std::to_string(round) + "\npattern:\n" + foText(pair.pattern) + "target:\n" +
                     foText(pair.target));
        scene.place(1, treeFrom(pair.pattern), "P");
        scene.place(2, treeFrom(pair.target), "T");
        qm::ComparisonRun run(scene.workspace, scene.ui, scene.workspace.graph(1), scene.workspace.graph(2));
        Collected collected;
        collected.attach(run);
        std::vector<i32> roots;
        run.onTargetRoot = [&](i32 root, i32) { roots.push_back(root); };
        scene.ui.answers = {qm::MessageAnswer::Yes};
        ASSERT_TRUE(qm::runComparison(run));

        const auto expected = allEmbeddings(pair.pattern, pair.target);
        const std::set<std::vector<i32>> found(collected.mappings.begin(), collected.mappings.end());
        EXPECT_EQ(found.size(), collected.mappings.size()) << "a substitution was written twice";
        EXPECT_EQ(found, expected);
        for (const auto& mapping : collected.mappings)
            EXPECT_TRUE(isEmbedding(mapping, pair.pattern, pair.target));
        std::vector<i32> numbers(collected.numbers.size());
        std::iota(numbers.begin(), numbers.end(), 1);
        EXPECT_EQ(collected.numbers, numbers);
        EXPECT_EQ(run.substitutionCount, static_cast<i32>(expected.size()));
        std::vector<i32> everyRoot(pair.target.size());
        std::iota(everyRoot.begin(), everyRoot.end(), 1);
        EXPECT_EQ(roots, everyRoot);
        withSubstitutions += !expected.empty();
        if (HasFailure())
            return;
    }
    EXPECT_GT(withSubstitutions, 150);
}

} // namespace
