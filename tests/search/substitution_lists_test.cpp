#include "search/substitution_lists.h"
#include "search_support.h"

using namespace search_test;

namespace {

using Lists = std::vector<std::vector<i32>>;

std::vector<i32> candidatesOf(const qm::Graph& pattern, i32 leaf)
{
    const qm::CandidateLists* lists = pattern.listsOf(leaf);
    return lists ? lists->candidates : std::vector<i32>{};
}

Lists linksOf(const qm::Graph& pattern, i32 leaf)
{
    const qm::CandidateLists* lists = pattern.listsOf(leaf);
    return lists ? lists->linkLists() : Lists{};
}

// What the lists are built from.
struct Tables {
    Tables(qm::Graph& p, qm::Graph& t) : pattern(p), target(t) {}
    qm::Graph& pattern;
    qm::Graph& target;
    i32 patternRoot = 0, patternHeight = 0;
    qm::RootedBall patternBall, targetBall;
    qm::ParentJars patternJars, targetJars;
    std::vector<i32> listedAt;
};

// Returns the progress steps of the build.
qm::i64 buildLists(Tables& run)
{
    return qm::buildLeafLists({run.pattern, run.patternHeight, run.patternJars, run.targetBall}, run.listedAt);
}

// The pattern rooted at patternRoot and the target at targetRoot, with both
// tables built, as the run has them before it builds the lists.
struct Prepared {
    qm::Graph pattern, target;
    Tables run{pattern, target};

    Prepared(const Adjacency& patternTree, i32 patternRoot, const Adjacency& targetTree, i32 targetRoot)
        : pattern(rootedAt(patternTree, patternRoot)), target(rootedAt(targetTree, targetRoot))
    {
        run.patternRoot = patternRoot;
        run.patternHeight = pattern.vertex(patternRoot).height;
        fillBall(run.patternBall, pattern, run.patternHeight);
        qm::buildParentJars(run.patternJars, run.patternBall);
        rerootTarget(targetRoot);
    }

    void rerootTarget(i32 targetRoot)
    {
        qm::rootTree(target, targetRoot);
        qm::buildLevels(target);
        fillBall(run.targetBall, target, run.patternHeight);
        qm::buildParentJars(run.targetJars, run.targetBall);
    }
};

// buildCandidates done literally: every vertex of the level against every
// candidate of the previous leaf.
void referenceLists(const Tables& run, std::vector<i32>& candidatesOut, Lists& linksOut, i32 level,
                    std::size_t position)
{
    const auto leaves = run.pattern.levelLeaves[static_cast<std::size_t>(level)];
    const auto row = run.target.levels[static_cast<std::size_t>(level)];
    candidatesOut.clear();
    linksOut.clear();
    if (position == 0) {
        candidatesOut.assign(row.begin(), row.end());
        linksOut.emplace_back();
        for (std::size_t k = 1; k <= row.size(); ++k)
            linksOut.back().push_back(static_cast<i32>(k));
        return;
    }
    const i32 v = leaves[position], p = leaves[position - 1];
    const i32 d = run.patternJars.at(v, p);
    std::vector<i32> listedAt(static_cast<std::size_t>(run.target.vertexCount) + 1, 0);
    for (i32 c : candidatesOf(run.pattern, p)) {
        linksOut.emplace_back();
        for (i32 t : row) {
            if (run.targetJars.at(c, t) != d)
                continue;
            if (listedAt[static_cast<std::size_t>(t)] == 0) {
                candidatesOut.push_back(t);
                listedAt[static_cast<std::size_t>(t)] = static_cast<i32>(candidatesOut.size());
            }
            linksOut.back().push_back(listedAt[static_cast<std::size_t>(t)]);
        }
    }
}

void expectReferenceLists(const Tables& run)
{
    std::vector<i32> candidates;
    Lists links;
    for (i32 level = 1; level < run.patternHeight; ++level) {
        const auto leaves = run.pattern.levelLeaves[static_cast<std::size_t>(level)];
        for (std::size_t position = 0; position < leaves.size(); ++position) {
            SCOPED_TRACE("level " + std::to_string(level) + ", leaf " + std::to_string(leaves[position]));
            // The reference reads the previous leaf's lists, which the
            // build under test made: compare leaf by leaf.
            referenceLists(run, candidates, links, level, position);
            EXPECT_EQ(candidatesOf(run.pattern, leaves[position]), candidates);
            EXPECT_EQ(linksOf(run.pattern, leaves[position]), links);
        }
    }
}

// Pattern: 1 with children 2 and 3; leaves 4 and 5 under 2 (3 a leaf too).
const Adjacency siblings = {{2, 3}, {1, 4, 5}, {1}, {2}, {2}};
// Pattern: 1 with children 2 and 3, leaf 4 under 2 and leaf 5 under 3.
const Adjacency cousins = {{2, 3}, {1, 4}, {1, 5}, {2}, {3}};
// Target: 1 with children 2, 3, 4; 2 has 5, 6, 7; 3 has 8; 4 has 9, 10.
const Adjacency wideTarget = {{2, 3, 4}, {1, 5, 6, 7}, {1, 8}, {1, 9, 10}, {2}, {2}, {2}, {3}, {4}, {4}};

TEST(SubstitutionLists, SiblingLeaves)
{
    Prepared prepared(siblings, 1, wideTarget, 1);
    const qm::i64 steps = buildLists(prepared.run);
    const qm::Graph& pattern = prepared.pattern;
    EXPECT_EQ(pattern.levelLeaves.rows(), Lists({{}, {3}, {4, 5}}));

    // First leaf of a level: the whole target level, linked 1..m.
    EXPECT_EQ(candidatesOf(pattern, 4), std::vector<i32>({5, 6, 7, 8, 9, 10}));
    EXPECT_EQ(linksOf(pattern, 4), Lists({{1, 2, 3, 4, 5, 6}}));
    EXPECT_EQ(candidatesOf(pattern, 3), std::vector<i32>({2, 3, 4}));
    EXPECT_EQ(linksOf(pattern, 3), Lists({{1, 2, 3}}));
    // Link list x: the siblings of candidate x of leaf 4, in level order;
    // 8 has none, so its list is empty.
    EXPECT_EQ(candidatesOf(pattern, 5), std::vector<i32>({6, 7, 5, 10, 9}));
    EXPECT_EQ(linksOf(pattern, 5), Lists({{1, 2}, {3, 2}, {3, 1}, {}, {4}, {5}}));
    EXPECT_EQ(steps, 4); // both levels' vertex counts
}

TEST(SubstitutionLists, LeavesMeetingAtTheRoot)
{
    Prepared prepared(cousins, 1, wideTarget, 1);
    const qm::i64 steps = buildLists(prepared.run);
    const qm::Graph& pattern = prepared.pattern;
    // Each link list names the level's vertices under another child of the root.
    EXPECT_EQ(candidatesOf(pattern, 5), std::vector<i32>({8, 9, 10, 5, 6, 7}));
    EXPECT_EQ(linksOf(pattern, 5),
              Lists({{1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {4, 5, 6, 2, 3}, {4, 5, 6, 1}, {4, 5, 6, 1}}));
    // A level without leaves gets no lists but still moves the progress bar.
    EXPECT_TRUE(candidatesOf(pattern, 2).empty());
    EXPECT_TRUE(linksOf(pattern, 2).empty());
    EXPECT_EQ(steps, 4);
}

TEST(SubstitutionLists, LaterRunsReuseTheLeafOrderButRebuildTheLists)
{
    Prepared prepared(siblings, 1, wideTarget, 1);
    buildLists(prepared.run);
    // A stored order is kept, even one the levels would not give now.
    prepared.pattern.levelLeaves = qm::Levels{{}, {3}, {5, 4}};
    prepared.target = treeFrom(wideTarget);
    prepared.rerootTarget(2);
    buildLists(prepared.run);
    EXPECT_EQ(prepared.pattern.levelLeaves.rows(), Lists({{}, {3}, {5, 4}}));
    // Rooted at 2, level 2 holds 3 and 4, the children of 1.
    EXPECT_EQ(candidatesOf(prepared.pattern, 5), std::vector<i32>({3, 4}));
    EXPECT_EQ(candidatesOf(prepared.pattern, 4), std::vector<i32>({4, 3}));
    EXPECT_EQ(linksOf(prepared.pattern, 4), Lists({{1}, {2}}));
    EXPECT_EQ(candidatesOf(prepared.pattern, 3), std::vector<i32>({1, 5, 6, 7}));
}

TEST(SubstitutionLists, WideLevelsAreStoredInFull)
{
    // Pattern: 1 with children 2 and 3, and 200 leaves under 2.
    Adjacency pattern = {{2, 3}, {1}, {1}};
    for (i32 v = 4; v < 204; ++v) {
        pattern[1].push_back(v);
        pattern.push_back({2});
    }
    // Target: 1 with 150 children, each with two leaves: 300 on level 2.
    Adjacency target(1);
    for (i32 k = 0; k < 150; ++k) {
        const auto child = static_cast<i32>(target.size()) + 1;
        target[0].push_back(child);
        target.push_back({1, child + 1, child + 2});
        target.push_back({child});
        target.push_back({child});
    }
    Prepared prepared(pattern, 1, target, 1);
    buildLists(prepared.run);
    const qm::Graph& built = prepared.pattern;
    ASSERT_EQ(built.levelLeaves[2].size(), 200u);
    EXPECT_EQ(candidatesOf(built, 4).size(), 300u);
    EXPECT_EQ(linksOf(built, 4)[0].back(), 300);
    // Every candidate has exactly one sibling.
    EXPECT_EQ(candidatesOf(built, 5).size(), 300u);
    ASSERT_EQ(linksOf(built, 5).size(), 300u);
    EXPECT_EQ(linksOf(built, 5)[299], std::vector<i32>({300}));
    expectReferenceLists(prepared.run);
}

TEST(SubstitutionLists, MatchTheLiteralBuildOnRandomTrees)
{
    std::mt19937 random(7211);
    for (int round = 0; round < 80; ++round) {
        const i32 p = std::uniform_int_distribution<i32>(4, 12)(random);
        const Adjacency pattern = randomTree(p, random);
        const Adjacency target =
            round % 2 ? grownTree(pattern, std::uniform_int_distribution<i32>(0, 25)(random), random)
                      : randomTree(std::uniform_int_distribution<i32>(p, 40)(random), random);
        const i32 patternRoot = std::uniform_int_distribution<i32>(1, p)(random);
        for (i32 targetRoot = 1; targetRoot <= static_cast<i32>(target.size()); ++targetRoot) {
            Prepared prepared(pattern, patternRoot, target, targetRoot);
            if (prepared.target.vertex(targetRoot).height < prepared.run.patternHeight)
                continue;
            SCOPED_TRACE("round " + std::to_string(round) + ", target root " + std::to_string(targetRoot));
            buildLists(prepared.run);
            expectReferenceLists(prepared.run);
            if (HasFailure())
                return;
        }
    }
}

} // namespace
