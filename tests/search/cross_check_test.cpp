// The general method against an enumerator written from the definition of an
// embedding, on seeded random pairs of Tree-shaped trees.
#include "commands/comparison.h"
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

struct Outcome {
    std::vector<std::vector<i32>> mappings;
    std::vector<i32> numbers;
    std::vector<i32> roots;
    i32 count = 0;
};

// The run with slot `patternSlot`'s graph as the pattern, on one thread or
// on several.
Outcome runOnce(Scene& scene, int patternSlot, unsigned jobs = 1)
{
    qmtest::RunSetup setup;
    setup.options.jobs = jobs;
    Collected collected;
    collected.attach(setup);
    Outcome outcome;
    setup.onTargetRoot = [&](i32 root, i32) { outcome.roots.push_back(root); };
    scene.ui.answers = {qm::MessageAnswer::Yes};
    const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, patternSlot, setup);
    EXPECT_TRUE(run.outcome);
    outcome.mappings = std::move(collected.mappings);
    outcome.numbers = std::move(collected.numbers);
    outcome.count = static_cast<i32>(run.substitutions());
    return outcome;
}

// Same set as the definition gives, each once, each an embedding, numbered
// 1, 2, 3, ..., and every target vertex tried as root.
void expectEmbeddings(const Outcome& outcome, const Pair& pair, const std::set<std::vector<i32>>& expected)
{
    const std::set<std::vector<i32>> found(outcome.mappings.begin(), outcome.mappings.end());
    EXPECT_EQ(found.size(), outcome.mappings.size()) << "a substitution was written twice";
    EXPECT_EQ(found, expected);
    for (const auto& mapping : outcome.mappings)
        EXPECT_TRUE(isEmbedding(mapping, pair.pattern, pair.target));
    std::vector<i32> numbers(outcome.numbers.size());
    std::iota(numbers.begin(), numbers.end(), 1);
    EXPECT_EQ(outcome.numbers, numbers);
    EXPECT_EQ(outcome.count, static_cast<i32>(expected.size()));
    std::vector<i32> everyRoot(pair.target.size());
    std::iota(everyRoot.begin(), everyRoot.end(), 1);
    EXPECT_EQ(outcome.roots, everyRoot);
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
        qm::Graph& pattern = scene.workspace.graph(1);
        const auto expected = allEmbeddings(pair.pattern, pair.target);
        expectEmbeddings(runOnce(scene, 1, round % 3 == 0 ? 3 : 1), pair, expected);
        withSubstitutions += !expected.empty();

        if (round % 4 == 1) {
            // The other direction and some re-rooting change the child order
            // of the runs; the next run reuses the pattern's leaf order of the
            // first one and must still find the same embeddings.
            runOnce(scene, 2);
            for (int k = 0; k < 3; ++k)
                qm::rootTree(pattern, std::uniform_int_distribution<i32>(1, pattern.vertexCount)(random));
            SCOPED_TRACE("run again");
            expectEmbeddings(runOnce(scene, 1), pair, expected);
        }
        if (HasFailure())
            return;
    }
    EXPECT_GT(withSubstitutions, 150);
}

} // namespace
