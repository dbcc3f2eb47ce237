// The count against the number of substitutions a comparison writes, on
// seeded random pairs of every shape pair, and against closed forms past
// 2^32 and 2^64.
#include "analysis/checks.h"
#include "commands/comparison.h"
#include "counting/count_programme.h"
#include "counting/substitution_count.h"
#include "search_support.h"

#include <thread>

using namespace search_test;

namespace {

enum class Shape { Point, Chain, Star, Tree };

const char* nameOf(Shape shape)
{
    switch (shape) {
    case Shape::Point: return "Point";
    case Shape::Chain: return "Chain";
    case Shape::Star: return "Star";
    case Shape::Tree: return "Tree";
    }
    return "";
}

using test_trees::star;

// `tree` with `count` new vertices hung in a row below `vertex` (a chain
// when `inRow`, else each a leaf of `vertex`).
Adjacency withBranch(Adjacency tree, i32 vertex, i32 count, bool inRow)
{
    i32 below = vertex;
    for (i32 k = 0; k < count; ++k) {
        const auto added = static_cast<i32>(tree.size()) + 1;
        tree.push_back({below});
        tree[static_cast<std::size_t>(below - 1)].push_back(added);
        if (inRow)
            below = added;
    }
    return tree;
}

Adjacency shuffled(const Adjacency& tree, std::mt19937& random) { return grownTree(tree, 0, random); }

i32 uniform(i32 low, i32 high, std::mt19937& random) { return std::uniform_int_distribution<i32>(low, high)(random); }

Adjacency randomPattern(Shape shape, std::mt19937& random)
{
    switch (shape) {
    case Shape::Point: return {{}};
    case Shape::Chain: return shuffled(test_trees::chain(uniform(2, 6, random)), random);
    case Shape::Star: return shuffled(star(uniform(4, 6, random)), random);
    case Shape::Tree: break;
    }
    for (;;)
        if (Adjacency tree = randomTree(uniform(5, 8, random), random); isTreeShape(tree))
            return tree;
}

// Tree targets take turns: grown from the pattern, so that most pairs have
// substitutions; with a hub of high degree; with a deep chain.
Adjacency randomTarget(Shape shape, const Adjacency& pattern, int round, std::mt19937& random)
{
    const auto p = static_cast<i32>(pattern.size());
    switch (shape) {
    case Shape::Point: break;
    case Shape::Chain: return shuffled(test_trees::chain(uniform(std::max(p, 2), p + 12, random)), random);
    case Shape::Star: return shuffled(star(uniform(std::max(p, 4), 10, random)), random);
    case Shape::Tree: break;
    }
    for (;;) {
        Adjacency tree = pattern;
        const i32 at = uniform(1, p, random);
        if (round % 3 == 1)
            tree = withBranch(tree, at, uniform(4, 7, random), false);
        else if (round % 3 == 2)
            tree = withBranch(tree, at, uniform(20, 40, random), true);
        tree = grownTree(tree, uniform(0, 8, random), random);
        if (isTreeShape(tree))
            return tree;
    }
}

std::string countText(const qm::Graph& pattern, const qm::Graph& target)
{
    const qm::SubstitutionCount counted = qm::countSubstitutions(pattern, target);
    EXPECT_FALSE(counted.refusal);
    return qm::decimalText(counted.substitutions);
}

TEST(SubstitutionCount, EqualsTheNumberAComparisonWrites)
{
    std::mt19937 random(271828);
    Scene scene("count");
    // Every line dropped: only the number counts here.
    scene.workspace.reportPath = (scene.reportFile.parent_path() / "quillmore-no-such-folder" / "r.rep").string();
    int pairs = 0, withSubstitutions = 0;
    for (Shape patternShape : {Shape::Point, Shape::Chain, Shape::Star, Shape::Tree})
        for (Shape targetShape : {Shape::Chain, Shape::Star, Shape::Tree})
            for (int round = 0; round < 30; ++round) {
                const Adjacency pattern = randomPattern(patternShape, random);
                const Adjacency target = randomTarget(targetShape, pattern, round, random);
                SCOPED_TRACE(std::string(nameOf(patternShape)) + " into " + nameOf(targetShape) + ", round "
                             + std::to_string(round) + "\npattern:\n" + foText(pattern) + "target:\n" + foText(target));
                scene.place(1, treeFrom(pattern), "P");
                scene.place(2, treeFrom(target), "T");
                qm::Graph& p = scene.workspace.graph(1);
                qm::Graph& t = scene.workspace.graph(2);
                const std::string counted = countText(p, t);
                const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, 1);
                ASSERT_TRUE(run.outcome);
                EXPECT_EQ(counted, std::to_string(run.substitutions()));
                if (HasFailure())
                    return;
                ++pairs;
                withSubstitutions += run.substitutions() > 0;
            }
    EXPECT_EQ(pairs, 360);
    EXPECT_GT(withSubstitutions, 250);
}

// The count walks the target from its own root when the runs hang from it,
// and from vertex 1 otherwise, or takes the walk of the tree test: rooted
// anywhere, not rooted, with a root its runs do not hang from, or laid out
// from the test's walk, the number is the brute force's.
TEST(SubstitutionCount, TheTargetsRootingChangesNothing)
{
    std::mt19937 random(1618);
    for (int round = 0; round < 40; ++round) {
        const Adjacency pattern = randomPattern(Shape::Tree, random);
        const Adjacency target = randomTarget(Shape::Tree, pattern, round, random);
        SCOPED_TRACE("round " + std::to_string(round) + "\npattern:\n" + foText(pattern) + "target:\n" + foText(target));
        const std::string expected = std::to_string(allEmbeddings(pattern, target).size());
        const auto t = static_cast<i32>(target.size());
        const qm::Graph p = treeFrom(pattern);
        qm::Graph unrooted = treeFrom(target);
        unrooted.root = 0;
        qm::Graph misrooted = rootedAt(target, uniform(1, t, random));
        misrooted.root = misrooted.root % t + 1;
        for (const qm::Graph* rooted : {&unrooted, &misrooted})
            EXPECT_EQ(countText(p, *rooted), expected);
        for (int k = 0; k < 3; ++k)
            EXPECT_EQ(countText(p, rootedAt(target, uniform(1, t, random))), expected);
        qm::PlainTreeTest test;
        ASSERT_TRUE(test(unrooted));
        const qm::SubstitutionCount walked =
            qm::countSubstitutions(qm::prepareCountPattern(p), qm::prepareCountTarget(unrooted, test.walked()));
        EXPECT_EQ(qm::decimalText(walked.substitutions), expected);
        if (HasFailure())
            return;
    }
}

// A pattern longer than the walk from the target's first vertex goes deep
// may still fit along the target's longest path; one longer than that fits
// nowhere. The target: a path of 11 with vertex 1 in its middle, and a
// leaf on vertex 1.
TEST(SubstitutionCount, ALongPatternIsWeighedAgainstTheTargetsLongestPath)
{
    std::vector<std::pair<i32, i32>> edges{{1, 12}};
    for (i32 v = 2; v <= 11; ++v)
        edges.emplace_back(v == 7 ? 1 : v - 1, v);
    const Adjacency target = test_trees::fromEdges(12, edges);
    for (const auto& [length, fits] : {std::pair{7, true}, {9, true}, {11, true}, {12, false}}) {
        SCOPED_TRACE("a path of " + std::to_string(length) + " with a leaf in its middle");
        const Adjacency pattern = withBranch(test_trees::chain(length), (length + 1) / 2, 1, false);
        const std::size_t expected = allEmbeddings(pattern, target).size();
        EXPECT_EQ(expected > 0, fits);
        EXPECT_EQ(countText(treeFrom(pattern), treeFrom(target)), std::to_string(expected));
    }
}

qm::BigCount falling(std::uint64_t n, std::uint64_t k)
{
    qm::BigCount product = 1;
    for (std::uint64_t j = 0; j < k; ++j)
        product *= qm::BigCount(n - j);
    return product;
}

// Two hubs joined by an edge, with `a` - 1 and `b` - 1 leaves.
Adjacency twoHubs(i32 a, i32 b)
{
    Adjacency tree = withBranch(withBranch({{}}, 1, 1, false), 1, a - 1, false);
    return withBranch(tree, 2, b - 1, false);
}

// A hub with `spokes` children, each with `leaves` leaves.
Adjacency broom(i32 spokes, i32 leaves)
{
    Adjacency tree = withBranch({{}}, 1, spokes, false);
    for (i32 spoke = 2; spoke <= spokes + 1; ++spoke)
        tree = withBranch(tree, spoke, leaves, false);
    return tree;
}

// 1 with children 2, 3, 4, each with two leaves.
Adjacency threeCherries() { return broom(3, 2); }

TEST(SubstitutionCount, ClosedFormsPastThirtyTwoAndSixtyFourBits)
{
    const qm::BigCount cube = qm::BigCount(200 * 199) * qm::BigCount(200 * 199) * qm::BigCount(200 * 199);
    struct Case {
        const char* name;
        Adjacency pattern, target;
        qm::BigCount expected;
        const char* text;
    };
    const Case cases[] = {
        // The leaves onto distinct leaves of the target: (t-1)(t-2)...(t-p+1).
        {"FiveStarIntoStarOf400", star(5), star(400), falling(399, 4), "24965580024"},
        {"TwelveStarIntoStarOf1000", star(12), star(1000), falling(999, 11), "935892684798735644377278527923200"},
        // 23! orderings of the leaves alone pass 64 bits.
        {"TwentyFourStarIntoStarOf26", star(24), star(26), falling(25, 23), "7755605021665492992000000"},
        // The centre on either hub: d(d-1)...(d-p+2) for each.
        {"NineStarIntoTwoHubs", star(9), twoHubs(300, 200), falling(300, 8) + falling(200, 8),
         "61938021201376320000"},
        // The root on the hub, its children on three spokes in order, each
        // one's leaves on two of that spoke's leaves in order.
        {"ThreeCherriesIntoBroom", threeCherries(), broom(200, 200), falling(200, 3) * cube,
         "496818178876800000000"},
    };
    std::mt19937 random(1618);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string counted =
            countText(treeFrom(shuffled(c.pattern, random)), treeFrom(shuffled(c.target, random)));
        EXPECT_EQ(counted, qm::decimalText(c.expected));
        EXPECT_EQ(counted, c.text);
    }
}

TEST(SubstitutionCount, CountsInATreeHalfAMillionLevelsDeep)
{
    // A chain of 500,000 with a leaf on every vertex: each inner chain vertex
    // has three neighbours, the ends two.
    const i32 length = 500'000;
    Adjacency tree = test_trees::chain(length);
    tree.resize(2 * static_cast<std::size_t>(length));
    for (i32 v = 1; v <= length; ++v) {
        tree[static_cast<std::size_t>(v - 1)].push_back(length + v);
        tree[static_cast<std::size_t>(length + v - 1)].push_back(v);
    }
    const qm::Graph target = treeFrom(tree);
    EXPECT_EQ(countText(treeFrom(star(4)), target), std::to_string(6 * (length - 2)));
    // Paths of four vertices: four on the chain, three with a leaf at either
    // end, two with a leaf at both; each both ways round.
    EXPECT_EQ(countText(treeFrom(test_trees::chain(4)), target), std::to_string(2 * (4 * length - 8)));
}

TEST(SubstitutionCount, RefusesAPatternVertexWithTooManyKindsOfChildren)
{
    // Vertex 1 with chains of 1 to 21 vertices below it, all different, and
    // two of 30, the longest, so that 1 is the centre: 2^21 * 3 states.
    Adjacency pattern{{}};
    for (i32 length = 1; length <= 21; ++length)
        pattern = withBranch(pattern, 1, length, true);
    pattern = withBranch(withBranch(pattern, 1, 30, true), 1, 30, true);
    const qm::Graph target = treeFrom(withBranch(pattern, 2, 1, false));
    const qm::SubstitutionCount counted = qm::countSubstitutions(treeFrom(pattern), target);
    ASSERT_TRUE(counted.refusal);
    EXPECT_EQ(counted.refusal->limit, qm::CountRefusal::Limit::StatesPerVertex);
    EXPECT_EQ(counted.refusal->figure, (std::uint64_t{1} << 21) * 3);
    EXPECT_EQ(counted.refusal->allowed, std::uint64_t{1} << 20);
    EXPECT_EQ(counted.refusal->patternVertex, 1);
}

TEST(SubstitutionCount, RefusesPastTheStepLimitAndCountsAtIt)
{
    std::mt19937 random(7);
    const qm::Graph pattern = treeFrom(threeCherries());
    const qm::Graph target = treeFrom(randomTree(2000, random));
    const qm::SubstitutionCount refused = qm::countSubstitutions(pattern, target, {.steps = 1000});
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->limit, qm::CountRefusal::Limit::Steps);
    EXPECT_EQ(refused.refusal->allowed, 1000u);
    EXPECT_GT(refused.refusal->figure, 1000u);

    const qm::SubstitutionCount atLimit = qm::countSubstitutions(pattern, target, {.steps = refused.refusal->figure});
    EXPECT_FALSE(atLimit.refusal);
    EXPECT_EQ(atLimit.substitutions, qm::countSubstitutions(pattern, target).substitutions);
}

TEST(SubstitutionCount, RefusesTablesPastTheMemoryLimit)
{
    std::mt19937 random(7);
    const qm::Graph pattern = treeFrom(threeCherries());
    const qm::Graph target = treeFrom(randomTree(2000, random));
    const qm::SubstitutionCount refused = qm::countSubstitutions(pattern, target, {.bytes = 10'000});
    ASSERT_TRUE(refused.refusal);
    EXPECT_EQ(refused.refusal->limit, qm::CountRefusal::Limit::Bytes);
    EXPECT_EQ(refused.refusal->allowed, 10'000u);
    EXPECT_GT(refused.refusal->figure, 2000u * 16) << "one kind's two tables of 64-bit numbers";
}

TEST(SubstitutionCount, RefusesTheExactPassesBeforeTheyStart)
{
    // Past 64 bits, about 2^109: the 64-bit pass overflows, the bound's pass
    // finds 110 bits at most, and two primes make the exact answer, each
    // pass as many steps as the 64-bit one.
    const qm::Graph pattern = treeFrom(star(12));
    const qm::Graph target = treeFrom(star(1000));
    const qm::SubstitutionCount upfront = qm::countSubstitutions(pattern, target, {.steps = 0});
    ASSERT_TRUE(upfront.refusal);
    const std::uint64_t steps = upfront.refusal->figure;

    const qm::SubstitutionCount tooFewForOnePrime = qm::countSubstitutions(pattern, target, {.steps = steps});
    ASSERT_TRUE(tooFewForOnePrime.refusal);
    EXPECT_EQ(tooFewForOnePrime.refusal->limit, qm::CountRefusal::Limit::ExactSteps);
    EXPECT_EQ(tooFewForOnePrime.refusal->figure, 3 * steps);
    EXPECT_EQ(tooFewForOnePrime.refusal->digits, 0u) << "refused before the bound was known";

    const qm::SubstitutionCount tooFewForTwo = qm::countSubstitutions(pattern, target, {.steps = 4 * steps - 1});
    ASSERT_TRUE(tooFewForTwo.refusal);
    EXPECT_EQ(tooFewForTwo.refusal->limit, qm::CountRefusal::Limit::ExactSteps);
    EXPECT_EQ(tooFewForTwo.refusal->figure, 4 * steps);
    EXPECT_EQ(tooFewForTwo.refusal->allowed, 4 * steps - 1);
    EXPECT_EQ(tooFewForTwo.refusal->digits, 34u) << "below 2^110, so 34 digits at most";

    const qm::SubstitutionCount counted = qm::countSubstitutions(pattern, target, {.steps = 4 * steps});
    EXPECT_FALSE(counted.refusal);
    EXPECT_EQ(counted.substitutions, falling(999, 11));
}

// Counts of any size by the same programme, the exact way the passes modulo
// primes replace: their oracle.
struct BigNumbers {
    using Value = qm::BigCount;
    using Stored = qm::BigCount;
    using Factor = qm::BigCount;
    static constexpr bool exactQuotients = true;

    static bool stopped() { return false; }
    static Value one() { return 1; }
    static Value integer(std::uint64_t k) { return qm::BigCount(k); }
    static Stored stored(const Value& v) { return v; }
    static Value loaded(const Stored& v) { return v; }
    static bool isZero(const Value& v) { return v.isZero(); }
    static Factor orderings(std::span<const i32> counts)
    {
        qm::BigCount product = 1;
        for (i32 count : counts)
            product *= falling(static_cast<std::uint64_t>(count), static_cast<std::uint64_t>(count));
        return product;
    }
    static void add(Value& sum, const Value& a) { sum += a; }
    static void addProduct(Value& sum, const Value& a, const Value& b) { sum += a * b; }
    static void subtractProduct(Value& sum, const Value& a, const Value& b) { sum -= a * b; }
    static Value scaled(const Value& v, const Factor& factor) { return v * factor; }
};

// A random tree with `hubs` of its vertices given `leaves` more leaves each.
Adjacency withHubs(Adjacency tree, int hubs, i32 leaves, std::mt19937& random)
{
    for (int h = 0; h < hubs; ++h)
        tree = withBranch(tree, uniform(1, static_cast<i32>(tree.size()), random), leaves, false);
    return tree;
}

TEST(SubstitutionCount, PastSixtyFourBitsEqualsTheProgrammeInBigNumbers)
{
    std::mt19937 random(314159);
    int past64 = 0, pastTwoPrimes = 0;
    for (int round = 0; round < 40; ++round) {
        const Adjacency pattern = withHubs(randomTree(uniform(5, 25, random), random), uniform(1, 3, random),
                                           uniform(6, 20, random), random);
        const Adjacency target =
            withHubs(randomTree(uniform(100, 2000, random), random), 6, uniform(50, 400, random), random);
        SCOPED_TRACE("round " + std::to_string(round) + "\npattern:\n" + foText(pattern));
        const qm::CountPattern p = qm::prepareCountPattern(treeFrom(pattern));
        const qm::CountTarget t = qm::prepareCountTarget(treeFrom(target));
        const qm::SubstitutionCount counted = qm::countSubstitutions(p, t);
        ASSERT_FALSE(counted.refusal);
        BigNumbers numbers;
        const qm::BigCount expected = qm::counting::countWith(p, t, numbers);
        EXPECT_EQ(qm::decimalText(counted.substitutions), qm::decimalText(expected));
        past64 += expected.limbs.size() > 2;
        pastTwoPrimes += expected.limbs.size() > 4;
    }
    EXPECT_GT(past64, 15);
    EXPECT_GT(pastTwoPrimes, 5);
}

// A thread keeps the programme's memory from one count to the next: counts
// of every size one after the other, big ones among them (whose tables are
// let go again), equal the same counts each made on a thread of its own.
TEST(SubstitutionCount, CountsOneAfterAnotherEqualFreshOnes)
{
    std::mt19937 random(4669);
    std::vector<std::pair<qm::CountPattern, qm::CountTarget>> pairs;
    for (int k = 0; k < 60; ++k) {
        const i32 size = k % 20 == 7 ? 200'000 : uniform(5, 40, random);
        pairs.emplace_back(qm::prepareCountPattern(treeFrom(randomTree(uniform(2, 9, random), random))),
                           qm::prepareCountTarget(treeFrom(test_trees::uniformRandomTree(size, random()))));
    }
    std::vector<std::string> fresh, reused;
    for (const auto& [pattern, target] : pairs)
        std::thread([&] { fresh.push_back(qm::decimalText(qm::countSubstitutions(pattern, target).substitutions)); })
            .join();
    for (const auto& [pattern, target] : pairs)
        reused.push_back(qm::decimalText(qm::countSubstitutions(pattern, target).substitutions));
    EXPECT_EQ(reused, fresh);
    EXPECT_GT(std::ranges::count_if(fresh, [](const std::string& count) { return count != "0"; }), 30);
}

TEST(SubstitutionCount, StopsWhenAskedInEveryPass)
{
    std::mt19937 random(11);
    const qm::Graph pattern = treeFrom(threeCherries());
    const qm::Graph target = treeFrom(randomTree(2000, random));
    // Past 64 bits: a 64-bit pass, the bound's and two modulo primes.
    const qm::Graph bigPattern = treeFrom(star(12));
    const qm::Graph hub = treeFrom(star(1000));
    const auto pairs = {std::tuple{"64-bit", &pattern, &target}, std::tuple{"exact", &bigPattern, &hub}};
    for (const auto& [which, p, t] : pairs) {
        int questions = 0;
        const qm::SubstitutionCount whole = qm::countSubstitutions(*p, *t, {}, [&] { return ++questions < 0; });
        EXPECT_FALSE(whole.stopped);
        EXPECT_EQ(whole.substitutions, qm::countSubstitutions(*p, *t).substitutions);
        for (int at : {1, questions / 4, questions / 2, questions - questions / 4, questions}) {
            SCOPED_TRACE(std::string(which) + ", stopped at question " + std::to_string(at) + " of "
                         + std::to_string(questions));
            int asked = 0;
            const qm::SubstitutionCount stopped = qm::countSubstitutions(*p, *t, {}, [&] { return ++asked >= at; });
            EXPECT_TRUE(stopped.stopped);
            EXPECT_FALSE(stopped.refusal);
            EXPECT_EQ(asked, at) << "asked again after the first yes";
        }
    }
}

} // namespace
