// Whole comparison runs, report written to a temporary file.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "core/workspace.h"
#include "commands/comparison.h"

#include <benchmark/benchmark.h>

#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

namespace {

using qm::i32;
using Adjacency = std::vector<std::vector<i32>>;

// Overwrites the report at every run.
struct OverwritingInterface : qm::SilentInterface {
    qm::MessageAnswer showMessage(std::string_view, std::string_view, qm::MessageButtons buttons,
                                  qm::MessageIcon) override
    {
        return buttons == qm::MessageButtons::YesNo ? qm::MessageAnswer::Yes : qm::MessageAnswer::Ok;
    }
};

void addEdge(Adjacency& tree, i32 a, i32 b)
{
    tree[static_cast<std::size_t>(a - 1)].push_back(b);
    tree[static_cast<std::size_t>(b - 1)].push_back(a);
}

qm::Graph treeFrom(const Adjacency& adjacency)
{
    std::ostringstream text;
    text << adjacency.size() << '\n';
    for (const auto& run : adjacency) {
        for (i32 v : run)
            text << v << ' ';
        text << "0\n";
    }
    qm::SilentInterface ui;
    std::istringstream in(text.str());
    qm::Graph graph = qm::loadGraph(in, std::int64_t{0}, ui);
    if (!qm::isSymmetric(graph) || !qm::checkTree(graph, ui))
        throw std::logic_error("not a tree");
    qm::rootTree(graph, 1);
    qm::classifyShape(graph);
    return graph;
}

// Each vertex hangs below a random earlier vertex that has fewer than four
// neighbours, so degrees stay small and the substitutions countable.
Adjacency randomTree(i32 n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    Adjacency tree(static_cast<std::size_t>(n));
    std::vector<i32> open{1};
    for (i32 v = 2; v <= n; ++v) {
        const auto k = std::uniform_int_distribution<std::size_t>(0, open.size() - 1)(random);
        const i32 parent = open[k];
        addEdge(tree, parent, v);
        if (tree[static_cast<std::size_t>(parent - 1)].size() == 4) {
            open[k] = open.back();
            open.pop_back();
        }
        open.push_back(v);
    }
    return tree;
}

// 1 with children 2, 3, 4, each with two leaves: 10 vertices, height 3.
Adjacency smallTree()
{
    Adjacency tree(10);
    for (i32 child = 2; child <= 4; ++child) {
        addEdge(tree, 1, child);
        addEdge(tree, child, 2 * child + 1);
        addEdge(tree, child, 2 * child + 2);
    }
    return tree;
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
        place(1, treeFrom(pattern));
        place(2, treeFrom(target));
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
        i32 found = 0, roots = 0;
        for (auto _ : state) {
            qm::ComparisonRun run(workspace, ui, workspace.graph(1), workspace.graph(2));
            run.jarsLookup = lookup;
            roots = 0;
            run.onTargetRoot = [&](i32, i32) { ++roots; };
            if (!qm::runComparison(run))
                state.SkipWithError("out of memory");
            found = run.substitutionCount;
        }
        state.counters["substitutions"] = found;
        state.SetLabel(lookup == qm::JarsLookup::ParentWalk    ? "parent walk"
                       : lookup == qm::JarsLookup::SparseTable ? "sparse table"
                                                               : "automatic");
    }
};

qm::JarsLookup lookupOf(const benchmark::State& state) { return static_cast<qm::JarsLookup>(state.range(1)); }

void TreeIntoRandomTree(benchmark::State& state)
{
    Scene scene(smallTree(), randomTree(static_cast<i32>(state.range(0)), 2024));
    scene.run(state, lookupOf(state));
}
BENCHMARK(TreeIntoRandomTree)
    ->ArgsProduct({{1000, 10000}, {int(qm::JarsLookup::ParentWalk), int(qm::JarsLookup::SparseTable)}})
    ->Unit(benchmark::kMillisecond);

void StarIntoRandomTree(benchmark::State& state)
{
    Scene scene(star(4), randomTree(static_cast<i32>(state.range(0)), 2024));
    scene.run(state, qm::JarsLookup::Automatic);
}
// The same runs with every report line dropped (the report cannot be
// opened), so that the search's own cost shows.
void TreeIntoRandomTreeWithoutReport(benchmark::State& state)
{
    Scene scene(smallTree(), randomTree(static_cast<i32>(state.range(0)), 2024));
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
