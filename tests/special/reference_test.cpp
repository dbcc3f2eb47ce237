// The solutions that root the target at many vertices compared with a plain
// reading of their rules: rootTree at every root, recursion over the runs.
// The reference is an independent statement of the output order and of the
// state the graphs are left in.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "recording_interface.h"
#include "commands/comparison.h"
#include "front_end_run.h"
#include "special/chain.h"
#include "special/star.h"
#include "test_trees.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <random>

using namespace qm;
using qmtest::Runs;

namespace {

using Mapping = std::vector<i32>;
std::size_t at(i32 v) { return static_cast<std::size_t>(v); }

Runs randomTree(int n, std::mt19937& random)
{
    std::vector<int> label(static_cast<std::size_t>(n));
    std::iota(label.begin(), label.end(), 1);
    std::shuffle(label.begin(), label.end(), random);
    std::vector<std::pair<int, int>> edges;
    for (int v = 1; v < n; ++v) {
        std::uniform_int_distribution<int> pick(0, v - 1);
        edges.emplace_back(label[at(pick(random))], label[at(v)]);
    }
    std::shuffle(edges.begin(), edges.end(), random);
    return qmtest::runsFromEdges(n, edges);
}

// Roots the tree a few times at random, so that its runs are stirred the way
// earlier picks of the root list stir them.
void stir(Graph& graph, std::mt19937& random)
{
    std::uniform_int_distribution<int> vertex(1, graph.vertexCount);
    for (int k = std::uniform_int_distribution<int>(0, 3)(random); k > 0; --k)
        rootTree(graph, vertex(random));
}

struct Reference {
    Reference(Graph& p, Graph& t) : pattern(p), target(t) {}

    Graph& pattern;
    Graph& target;
    Mapping mapping;
    std::vector<Mapping> found;

    i32 lowestOfDegree(const Graph& g, bool one) const
    {
        for (i32 v = 1; v <= g.vertexCount; ++v)
            if ((g.vertex(v).degree == 1) == one)
                return v;
        return 0;
    }

    void extendChainDown(i32 u)
    {
        const i32 s = mapping[at(u - 1)];
        const i32 v = pattern.children(u).front();
        for (i32 c : target.children(s)) {
            mapping[at(v - 1)] = c;
            if (pattern.vertex(v).degree == 2) {
                if (pattern.vertex(v).height <= target.vertex(c).height)
                    extendChainDown(v);
            } else {
                found.push_back(mapping);
            }
        }
    }

    void chainIntoTree()
    {
        const i32 chainStart = lowestOfDegree(pattern, true);
        rootTree(pattern, chainStart);
        mapping.assign(at(pattern.vertexCount), 0);
        for (i32 r = 1; r <= target.vertexCount; ++r) {
            rootTree(target, r);
            if (target.vertex(r).height >= pattern.vertexCount) {
                mapping[at(chainStart - 1)] = r;
                extendChainDown(chainStart);
            }
        }
    }

    i32 centre = 0;
    std::vector<std::uint8_t> used;
    std::vector<i32> cursor;

    i32 nextLeafCandidate(i32 k)
    {
        const auto& children = target.levels[1];
        for (auto position = at(cursor[at(k - 1)]) + 1; position <= children.size(); ++position)
            if (!used[at(children[position - 1] - 1)]) {
                cursor[at(k - 1)] = static_cast<i32>(position);
                return children[position - 1];
            }
        return 0;
    }

    void placeLeaves(i32 k)
    {
        const i32 p = pattern.vertexCount;
        for (i32 c = nextLeafCandidate(k); c != 0; c = nextLeafCandidate(k)) {
            used[at(c - 1)] = 1;
            mapping[at(k - 1)] = c;
            if (k == p || (k == p - 1 && centre == p))
                found.push_back(mapping);
            else
                placeLeaves(k + 1 == centre ? k + 2 : k + 1);
            for (i32 j = k + 1; j <= p; ++j)
                cursor[at(j - 1)] = 0;
            used[at(c - 1)] = 0;
        }
    }

    void starIntoTree()
    {
        const i32 p = pattern.vertexCount;
        centre = lowestOfDegree(pattern, false);
        mapping.assign(at(p), 0);
        for (i32 r = 1; r <= target.vertexCount; ++r) {
            if (target.vertex(r).degree < p - 1)
                continue;
            rootTree(target, r);
            buildLevels(target);
            used.assign(at(target.vertexCount), 0);
            cursor.assign(at(p), 0);
            used[at(r - 1)] = 1;
            mapping[at(centre - 1)] = r;
            placeLeaves(centre == 1 ? 2 : 1);
        }
    }
};

void expectSameState(const Graph& actual, const Graph& expected)
{
    EXPECT_EQ(actual.root, expected.root);
    EXPECT_EQ(actual.foEntries, expected.foEntries);
    EXPECT_EQ(actual.levels.rows(), expected.levels.rows());
    for (i32 v = 1; v <= expected.vertexCount; ++v) {
        EXPECT_EQ(actual.vertex(v).level, expected.vertex(v).level) << v;
        EXPECT_EQ(actual.vertex(v).height, expected.vertex(v).height) << v;
    }
}

struct Outcome {
    std::vector<Mapping> found;
    Graph pattern, target;
};

// Keeps every substitution, in order.
struct Keeping final : MappingSink {
    std::vector<Mapping> found;
    bool substitution(std::int64_t, std::span<const i32> mapping) override
    {
        found.emplace_back(mapping.begin(), mapping.end());
        return true;
    }
};

// One solution on three threads, then the graphs left as the run leaves
// them once its section is closed.
Outcome solve(Graph pattern, Graph target, SolutionEnd (*solution)(const SolutionRun&))
{
    Keeping sink;
    RunObservers observers;
    const SolutionRun run{pattern, target, 0, 0, 0, 3, {}, sink, observers, {}};
    ComparisonOutcome outcome;
    const SolutionEnd end = solution(run);
    outcome.left = end.left;
    settleGraphs(pattern, target, outcome);
    EXPECT_EQ(end.substitutions, static_cast<std::int64_t>(sink.found.size()));
    return {std::move(sink.found), std::move(pattern), std::move(target)};
}

TEST(SpecialReference, ChainIntoTreeMatchesRootingAtEveryVertex)
{
    std::mt19937 random(20240611);
    for (int trial = 0; trial < 400; ++trial) {
        const int n = std::uniform_int_distribution<int>(4, 14)(random);
        const int p = std::uniform_int_distribution<int>(2, std::min(n, 7))(random);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", chain of " << p << " into " << n);
        Graph target = qmtest::loadTree(randomTree(n, random)).graph;
        stir(target, random);
        Graph pattern = qmtest::loadTree(qmtest::chainRuns(p)).graph;
        stir(pattern, random);

        Graph refPattern = pattern, refTarget = target;
        Reference reference(refPattern, refTarget);
        reference.chainIntoTree();
        const Outcome outcome = solve(pattern, target, solveChainIntoTree);
        EXPECT_EQ(outcome.found, reference.found);
        expectSameState(outcome.target, refTarget);
        EXPECT_EQ(outcome.pattern.root, refPattern.root);
        if (HasFailure())
            return;
    }
}

TEST(SpecialReference, StarIntoTreeMatchesRootingAtEveryCentre)
{
    std::mt19937 random(7);
    for (int trial = 0; trial < 300; ++trial) {
        const int n = std::uniform_int_distribution<int>(5, 16)(random);
        const int p = std::uniform_int_distribution<int>(4, std::min(n, 6))(random);
        const int centre = std::uniform_int_distribution<int>(1, p)(random);
        SCOPED_TRACE(testing::Message() << "trial " << trial << ", star of " << p << " into " << n);
        // Trees with a few high degrees: leaves hung on a small random tree.
        Runs runs = randomTree(n, random);
        Graph target = qmtest::loadTree(runs).graph;
        stir(target, random);
        Graph pattern = qmtest::loadTree(qmtest::starRuns(p, centre)).graph;

        Graph refPattern = pattern, refTarget = target;
        Reference reference(refPattern, refTarget);
        reference.starIntoTree();
        const Outcome outcome = solve(pattern, target, solveStarIntoTree);
        EXPECT_EQ(outcome.found, reference.found);
        expectSameState(outcome.target, refTarget);
        if (HasFailure())
            return;
    }
}

// Targets of a couple of thousand vertices, with a hub and a long chain: the
// history answers from its latest roots, its table of blocks and scans.
Runs bigTarget(std::mt19937& random)
{
    Runs runs = randomTree(1500, random);
    const auto add = [&](int parent) {
        runs.push_back({parent});
        runs[static_cast<std::size_t>(parent - 1)].push_back(static_cast<int>(runs.size()));
        return static_cast<int>(runs.size());
    };
    const int hub = std::uniform_int_distribution<int>(1, 1500)(random);
    for (int k = 0; k < 40; ++k)
        add(add(hub));
    int last = std::uniform_int_distribution<int>(1, 1500)(random);
    for (int k = 0; k < 400; ++k)
        last = add(last);
    return runs;
}

TEST(SpecialReference, BigTargetsMatchRootingAtEveryVertex)
{
    std::mt19937 random(515);
    for (int trial = 0; trial < 3; ++trial) {
        SCOPED_TRACE(testing::Message() << "trial " << trial);
        Graph target = qmtest::loadTree(bigTarget(random)).graph;
        stir(target, random);
        for (const int p : {4, 6}) {
            Graph chain = qmtest::loadTree(qmtest::chainRuns(p)).graph;
            Graph refPattern = chain, refTarget = target;
            Reference reference(refPattern, refTarget);
            reference.chainIntoTree();
            const Outcome outcome = solve(chain, target, solveChainIntoTree);
            EXPECT_EQ(outcome.found, reference.found) << "chain of " << p;
            expectSameState(outcome.target, refTarget);
            target = outcome.target; // the next solution starts from the state this one left
        }
        Graph star = qmtest::loadTree(qmtest::starRuns(4, 2)).graph;
        Graph refPattern = star, refTarget = target;
        Reference reference(refPattern, refTarget);
        reference.starIntoTree();
        const Outcome outcome = solve(star, target, solveStarIntoTree);
        EXPECT_EQ(outcome.found, reference.found) << "star";
        expectSameState(outcome.target, refTarget);
        if (HasFailure())
            return;
    }
}

// A chain of `n` vertices, built directly (a library text would be large).
Graph bigTree(i32 n, bool extraLeafOnTwo)
{
    Graph graph;
    const i32 total = n + (extraLeafOnTwo ? 1 : 0);
    graph.vertexCount = total;
    graph.vertices.resize(at(total));
    for (i32 v = 1; v <= total; ++v) {
        if (v <= n) {
            if (v > 1)
                graph.foEntries.push_back(v - 1);
            if (v < n)
                graph.foEntries.push_back(v + 1);
            if (v == 2 && extraLeafOnTwo)
                graph.foEntries.push_back(total);
        } else {
            graph.foEntries.push_back(2);
        }
        graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
    }
    SilentInterface ui;
    EXPECT_TRUE(isSymmetric(graph));
    EXPECT_TRUE(checkTree(graph, ui));
    rootTree(graph, 1);
    classifyShape(graph);
    return graph;
}

TEST(SpecialLarge, MillionVertexChainIntoATreeRunsToItsEnd)
{
    const i32 n = 1'000'000;
    Workspace ws;
    RecordingInterface ui;
    ws.graph(1) = bigTree(n, false);
    ws.graph(2) = bigTree(n, true);
    ASSERT_EQ(ws.graph(1).shape, TreeShape::Chain);
    ASSERT_EQ(ws.graph(2).shape, TreeShape::Tree);
    // A folder as report: every line is dropped, the run goes on.
    ws.reportPath = ::testing::TempDir();
    qmtest::RunSetup setup;
    std::vector<std::pair<i32, i32>> ends;
    setup.onSubstitution = [&](std::int64_t, std::span<const i32> mapping) {
        ends.emplace_back(mapping.front(), mapping.back());
    };
    const qmtest::RunResult run = qmtest::runComparison(ws, ui, 1, setup);
    ASSERT_TRUE(run.outcome);
    EXPECT_EQ(run.substitutions(), 4);
    const std::vector<std::pair<i32, i32>> expected{{1, n}, {n, 1}, {n, n + 1}, {n + 1, n}};
    EXPECT_EQ(ends, expected);
    EXPECT_EQ(ws.graph(2).root, n + 1);
}

} // namespace
