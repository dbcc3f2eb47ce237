// Whole comparison runs, report written to a temporary file.
#include "accepted_graph.h"
#include "bench_support.h"
#include "commands/comparison.h"
#include "core/workspace.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

using qm::i32;
using test_trees::Adjacency;
using bench::OverwritingInterface;

void addEdge(Adjacency& tree, i32 a, i32 b)
{
    tree[static_cast<std::size_t>(a - 1)].push_back(b);
    tree[static_cast<std::size_t>(b - 1)].push_back(a);
}

Adjacency star(i32 leaves)
{
    Adjacency tree(static_cast<std::size_t>(leaves) + 1);
    for (i32 leaf = 2; leaf <= leaves + 1; ++leaf)
        addEdge(tree, 1, leaf);
    return tree;
}

// 1 with one leaf and three legs of `length` vertices, each with a leaf:
// deep and three wide, only 1 of degree 4.
Adjacency spider(i32 length)
{
    Adjacency tree(2);
    addEdge(tree, 1, 2);
    for (int leg = 0; leg < 3; ++leg) {
        i32 previous = 1;
        for (i32 k = 0; k < length; ++k) {
            tree.resize(tree.size() + 2);
            const auto vertex = static_cast<i32>(tree.size()) - 1;
            addEdge(tree, previous, vertex);
            addEdge(tree, vertex, vertex + 1);
            previous = vertex;
        }
    }
    return tree;
}

struct Scene {
    qm::Workspace workspace;
    OverwritingInterface ui;
    std::filesystem::path report = std::filesystem::temp_directory_path() / "quillmore-bench-comparison.rep";

    Scene(const Adjacency& pattern, const Adjacency& target)
    {
        place(1, test_trees::acceptedGraph(pattern));
        place(2, test_trees::acceptedGraph(target));
        workspace.reportPath = report.string();
    }
    ~Scene() { std::filesystem::remove(report); }

    void place(int slot, qm::Graph graph)
    {
        auto& library = workspace.library(slot);
        library.path = "bench.drg";
        library.entries = {{"Bench" + std::to_string(slot), std::int64_t{0}, graph.vertexCount}};
        library.count = library.chosen = 1;
        workspace.loaded(slot) = true;
        workspace.graph(slot) = std::move(graph);
        workspace.state(slot) = qm::GraphState::Accepted;
    }

    void run(benchmark::State& state, qm::JarsLookup lookup)
    {
        struct Roots final : qm::RunObserver {
            i32 tried = 0;
            void targetRootTried(i32, i32) override { ++tried; }
        } roots;
        std::int64_t found = 0;
        for (auto _ : state) {
            roots.tried = 0;
            const auto outcome = bench::compareAsBatch(workspace, ui, 1, lookup, {&roots});
            if (!outcome)
                state.SkipWithError("out of memory");
            else
                found = outcome->substitutions;
        }
        state.counters["substitutions"] = static_cast<double>(found);
        state.SetLabel(lookup == qm::JarsLookup::ParentWalk    ? "parent walk"
                       : lookup == qm::JarsLookup::SparseTable ? "sparse table"
                                                               : "automatic");
    }
};

qm::JarsLookup lookupOf(const benchmark::State& state) { return static_cast<qm::JarsLookup>(state.range(1)); }

void TreeIntoRandomTree(benchmark::State& state)
{
    Scene scene(test_trees::threeCherries(), test_trees::boundedRandomTree(static_cast<i32>(state.range(0)), 2024));
    scene.run(state, lookupOf(state));
}
BENCHMARK(TreeIntoRandomTree)
    ->ArgsProduct({{1000, 10000}, {int(qm::JarsLookup::ParentWalk), int(qm::JarsLookup::SparseTable)}})
    ->Unit(benchmark::kMillisecond);

void StarIntoRandomTree(benchmark::State& state)
{
    Scene scene(star(4), test_trees::boundedRandomTree(static_cast<i32>(state.range(0)), 2024));
    scene.run(state, qm::JarsLookup::Automatic);
}
// The same runs with every report line dropped (the report cannot be
// opened), so that the search's own cost shows.
void TreeIntoRandomTreeWithoutReport(benchmark::State& state)
{
    Scene scene(test_trees::threeCherries(), test_trees::boundedRandomTree(static_cast<i32>(state.range(0)), 2024));
    scene.workspace.reportPath = (scene.report / "missing-folder" / "report.rep").string();
    scene.run(state, lookupOf(state));
}
BENCHMARK(TreeIntoRandomTreeWithoutReport)
    ->ArgsProduct({{1000, 10000}, {int(qm::JarsLookup::ParentWalk), int(qm::JarsLookup::SparseTable)}})
    ->Unit(benchmark::kMillisecond);

BENCHMARK(StarIntoRandomTree)->Arg(10000)->Unit(benchmark::kMillisecond);

// Deep patterns, where the walk up costs a step per level.
void SpiderIntoItself(benchmark::State& state)
{
    const Adjacency tree = spider(static_cast<i32>(state.range(0)));
    Scene scene(tree, tree);
    scene.run(state, lookupOf(state));
}
BENCHMARK(SpiderIntoItself)
    ->ArgsProduct({{8, 16, 32, 1000}, {int(qm::JarsLookup::ParentWalk), int(qm::JarsLookup::SparseTable)}})
    ->Unit(benchmark::kMillisecond);

} // namespace
