// The history of rootings against rooting for real: after any sequence of
// roots, every vertex's children come in the order rootTree leaves them, and
// the heights agree.
#include "analysis/rooting_history.h"
#include "analysis_support.h"

using namespace analysis_test;

namespace {

// A tree with hubs, long paths and plain random parts, labels shuffled.
Adjacency mixedTree(i32 n, std::mt19937& random)
{
    Adjacency tree = randomTree(n, random);
    if (n < 6 || random() % 3 != 0)
        return tree;
    // Hang a broom: a path from a random vertex ending in many leaves.
    const i32 from = std::uniform_int_distribution<i32>(1, n)(random);
    i32 last = from;
    const i32 path = std::uniform_int_distribution<i32>(1, 8)(random);
    const i32 leaves = std::uniform_int_distribution<i32>(2, 12)(random);
    for (i32 k = 0; k < path + leaves; ++k) {
        const auto v = static_cast<i32>(tree.size()) + 1;
        // The path first, then the leaves on its end.
        tree.push_back({last});
        tree[static_cast<std::size_t>(last - 1)].push_back(v);
        if (k < path)
            last = v;
    }
    return tree;
}

// Every run as the history says the rootings recorded so far leave it.
std::vector<i32> runsAsRecorded(const qm::RootingHistory& history, const qm::Graph& graph)
{
    std::vector<i32> entries, run;
    for (i32 v = 1; v <= graph.vertexCount; ++v) {
        history.children(v, 0, run);
        entries.insert(entries.end(), run.begin(), run.end());
    }
    return entries;
}

// v's children from the history are those of the graph rooted for real at r.
void expectChildrenAsRooted(const qm::RootingHistory& history, const qm::Graph& literal, i32 v, i32 r)
{
    std::vector<i32> children;
    history.children(v, literal.parent(v), children);
    const auto expected = literal.children(v);
    EXPECT_EQ(children, std::vector<i32>(expected.begin(), expected.end())) << "root " << r << ", vertex " << v;
}

TEST(RootingHistory, ChildrenAndHeightsAsEveryRootingLeavesThem)
{
    std::mt19937 random(4711);
    for (int trial = 0; trial < 300; ++trial) {
        const i32 n = std::uniform_int_distribution<i32>(1, 40)(random);
        qm::Graph literal = acceptedTree(mixedTree(n, random));
        const i32 size = literal.vertexCount;
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", " << size << " vertices");
        std::uniform_int_distribution<i32> vertex(1, size);
        // Earlier rootings stir the runs before the history starts.
        for (int k = 0; k < 3; ++k)
            qm::rootTree(literal, vertex(random));
        const qm::Graph start = literal;

        std::vector<i32> roots(static_cast<std::size_t>(size));
        std::iota(roots.begin(), roots.end(), 1);
        std::shuffle(roots.begin(), roots.end(), random);
        roots.resize(static_cast<std::size_t>(std::uniform_int_distribution<i32>(0, size)(random)));
        qm::RootingHistory history(start);
        for (i32 r : roots) {
            // Before rooting at r: the children of every vertex as r's rooting
            // will leave them, and r's height.
            qm::rootTree(literal, r);
            EXPECT_EQ(history.heightAsRoot(r), literal.vertex(r).height) << "root " << r;
            for (i32 v = 1; v <= size; ++v) {
                expectChildrenAsRooted(history, literal, v, r);
                for (i32 c : literal.children(v))
                    EXPECT_EQ(history.sideHeight(v, c), literal.vertex(c).height) << "edge " << v << "-" << c;
            }
            history.recordRooting(r);
            if (HasFailure())
                return;
        }
        EXPECT_EQ(runsAsRecorded(history, start), literal.foEntries);
        if (HasFailure())
            return;
    }
}

// Big parts behind a neighbour are answered from the latest roots or the
// table of blocks, small ones by a scan: trees of a few thousand vertices,
// with a hub and a long chain, exercise all three.
TEST(RootingHistory, BigTreesWithAHubAndAChain)
{
    std::mt19937 random(1234);
    for (int trial = 0; trial < 4; ++trial) {
        Adjacency tree = randomTree(2000, random);
        const auto add = [&](i32 parent) {
            tree.push_back({parent});
            tree[static_cast<std::size_t>(parent - 1)].push_back(static_cast<i32>(tree.size()));
            return static_cast<i32>(tree.size());
        };
        const i32 hub = std::uniform_int_distribution<i32>(1, 2000)(random);
        for (int k = 0; k < 300; ++k)
            add(hub);
        i32 last = std::uniform_int_distribution<i32>(1, 2000)(random);
        for (int k = 0; k < 700; ++k)
            last = add(last);
        qm::Graph literal = acceptedTree(tree);
        const i32 size = literal.vertexCount;
        qm::rootTree(literal, std::uniform_int_distribution<i32>(1, size)(random));
        const qm::Graph start = literal;
        qm::RootingHistory history(start);

        // Every vertex in increasing number, as the closed forms root them,
        // checked at a sample of vertices every few roots.
        std::uniform_int_distribution<i32> vertex(1, size);
        for (i32 r = 1; r <= size; ++r) {
            qm::rootTree(literal, r);
            if (r % 97 == 0) {
                EXPECT_EQ(history.heightAsRoot(r), literal.vertex(r).height) << "root " << r;
                for (int k = 0; k < 60; ++k)
                    expectChildrenAsRooted(history, literal, k == 0 ? hub : vertex(random), r);
            }
            history.recordRooting(r);
            if (HasFailure())
                return;
        }
        EXPECT_EQ(runsAsRecorded(history, start), literal.foEntries);
    }
}

// Copying a tree of a hundred thousand vertices polls the stop as it goes,
// so a run can be stopped while it is made; a stop gives no history. Views
// share the copy, each with rootings of its own.
TEST(RootingHistory, MadeUnlessStoppedAndViewedOnItsOwn)
{
    std::mt19937 random(99);
    qm::Graph tree = acceptedTree(randomTree(100'000, random));
    qm::rootTree(tree, 1);
    std::stop_source stop;
    const std::optional<qm::RootingHistory> made = qm::RootingHistory::make(tree, stop.get_token());
    ASSERT_TRUE(made);
    const qm::RootingHistory plain(tree);
    for (i32 v = 1; v <= tree.vertexCount; v += 997)
        EXPECT_EQ(made->heightAsRoot(v), plain.heightAsRoot(v)) << v;

    qm::RootingHistory rooted = made->freshView();
    const qm::RootingHistory fresh = rooted.freshView();
    qm::Graph literal = tree;
    for (i32 v = 2; v <= 2000; v += 7) {
        rooted.recordRooting(v);
        qm::rootTree(literal, v);
    }
    EXPECT_EQ(runsAsRecorded(rooted, tree), literal.foEntries);
    EXPECT_EQ(runsAsRecorded(fresh, tree), tree.foEntries) << "the other view has no rooting";

    stop.request_stop();
    EXPECT_FALSE(qm::RootingHistory::make(tree, stop.get_token()));
}

} // namespace
