// Counting substitutions without listing them, on targets of up to a
// million vertices.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "core/workspace.h"
#include "search/substitution_count.h"
#include "adjacency.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <numeric>
#include <random>
#include <sstream>
#include <stdexcept>
#include <vector>

namespace {

using qm::i32;
using test_trees::Adjacency;

qm::Graph treeFrom(const Adjacency& adjacency)
{
    qm::SilentInterface ui;
    std::istringstream in(test_trees::foText(adjacency));
    qm::Graph graph = qm::loadGraph(in, std::int64_t{0}, ui);
    if (!qm::isSymmetric(graph) || !qm::checkTree(graph, ui))
        throw std::logic_error("not a tree");
    qm::rootTree(graph, 1);
    qm::classifyShape(graph);
    return graph;
}

// 1 with children 2, 3, 4, each with two leaves: 10 vertices, height 3,
// largest degree 3.
Adjacency threeCherries()
{
    Adjacency tree(10);
    for (i32 child = 2; child <= 4; ++child)
        for (i32 v : {1, 2 * child + 1, 2 * child + 2}) {
            tree[static_cast<std::size_t>(child - 1)].push_back(v);
            tree[static_cast<std::size_t>(v - 1)].push_back(child);
        }
    return tree;
}

void count(benchmark::State& state, const Adjacency& targetTree)
{
    const qm::Graph pattern = treeFrom(threeCherries());
    const qm::Graph target = treeFrom(targetTree);
    qm::SubstitutionCount counted;
    for (auto _ : state) {
        counted = qm::countSubstitutions(pattern, target);
        benchmark::DoNotOptimize(counted);
    }
    if (counted.refusal)
        state.SkipWithError("refused");
    state.SetLabel(qm::decimalText(counted.substitutions) + " substitutions");
}

void TreeIntoUniformRandomTree(benchmark::State& state)
{
    count(state, test_trees::uniformRandomTree(static_cast<i32>(state.range(0)), 2024));
}
BENCHMARK(TreeIntoUniformRandomTree)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void TreeIntoRandomRecursiveTree(benchmark::State& state)
{
    count(state, test_trees::randomRecursiveTree(static_cast<i32>(state.range(0)), 2024));
}
BENCHMARK(TreeIntoRandomRecursiveTree)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
