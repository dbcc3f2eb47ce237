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

// `edges` (0-based ends) over n vertices, numbered by a random permutation,
// each neighbour list in random order.
Adjacency shuffledTree(i32 n, const std::vector<std::pair<i32, i32>>& edges, std::mt19937& random)
{
    std::vector<i32> label(static_cast<std::size_t>(n));
    std::iota(label.begin(), label.end(), 1);
    std::shuffle(label.begin(), label.end(), random);
    Adjacency tree(static_cast<std::size_t>(n));
    for (auto [a, b] : edges) {
        const i32 la = label[static_cast<std::size_t>(a)], lb = label[static_cast<std::size_t>(b)];
        tree[static_cast<std::size_t>(la - 1)].push_back(lb);
        tree[static_cast<std::size_t>(lb - 1)].push_back(la);
    }
    for (auto& run : tree)
        std::shuffle(run.begin(), run.end(), random);
    return tree;
}

// Uniform over all labelled trees on n vertices: a random Pruefer sequence,
// decoded in linear time.
Adjacency uniformRandomTree(i32 n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<i32> code(static_cast<std::size_t>(n - 2));
    for (i32& v : code)
        v = std::uniform_int_distribution<i32>(0, n - 1)(random);
    std::vector<i32> degree(static_cast<std::size_t>(n), 1);
    for (i32 v : code)
        ++degree[static_cast<std::size_t>(v)];
    std::vector<std::pair<i32, i32>> edges;
    edges.reserve(static_cast<std::size_t>(n - 1));
    i32 next = 0;
    while (degree[static_cast<std::size_t>(next)] != 1)
        ++next;
    i32 leaf = next;
    for (i32 v : code) {
        edges.emplace_back(leaf, v);
        if (--degree[static_cast<std::size_t>(v)] == 1 && v < next) {
            leaf = v;
        } else {
            do
                ++next;
            while (degree[static_cast<std::size_t>(next)] != 1);
            leaf = next;
        }
    }
    edges.emplace_back(leaf, n - 1);
    return shuffledTree(n, edges, random);
}

// Every vertex below a uniformly chosen earlier one.
Adjacency randomRecursiveTree(i32 n, std::uint32_t seed)
{
    std::mt19937 random(seed);
    std::vector<std::pair<i32, i32>> edges;
    edges.reserve(static_cast<std::size_t>(n - 1));
    for (i32 v = 1; v < n; ++v)
        edges.emplace_back(std::uniform_int_distribution<i32>(0, v - 1)(random), v);
    return shuffledTree(n, edges, random);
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
    count(state, uniformRandomTree(static_cast<i32>(state.range(0)), 2024));
}
BENCHMARK(TreeIntoUniformRandomTree)->Arg(10'000)->Arg(100'000)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

void TreeIntoRandomRecursiveTree(benchmark::State& state)
{
    count(state, randomRecursiveTree(static_cast<i32>(state.range(0)), 2024));
}
BENCHMARK(TreeIntoRandomRecursiveTree)->Arg(1'000'000)->Unit(benchmark::kMillisecond);

} // namespace
