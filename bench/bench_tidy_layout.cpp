// The tidy layout of trees of a million vertices. Counters: layout_s (the
// mean over the iterations), walk_s (one breadth-first walk over the same
// runs writing a point per vertex: the least any layout of the tree costs),
// ratio = layout_s / walk_s, peak_MB (the most heap the layout held at once,
// its result included) and steps_per_vertex (its contour steps over n).
#include "analysis/rooting.h"
#include "core/graph.h"
#include "picture/tidy_layout.h"

#include "heap_peak.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <random>
#include <vector>

namespace {

using qm::i32;

constexpr i32 million = 1'000'000;

// A tree in FO form from each vertex's parent (parent[v] for v = 2 .. n,
// each smaller than v), children in vertex order, rooted at vertex 1.
qm::Graph treeFromParents(const std::vector<i32>& parent)
{
    const auto n = static_cast<i32>(parent.size()) - 1;
    std::vector<i32> degree(static_cast<std::size_t>(n) + 1, 0);
    for (i32 v = 2; v <= n; ++v) {
        ++degree[static_cast<std::size_t>(v)];
        ++degree[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])];
    }
    qm::Graph graph;
    graph.vertexCount = n;
    graph.foStart.resize(static_cast<std::size_t>(n) + 1);
    for (i32 v = 1; v <= n; ++v)
        graph.foStart[static_cast<std::size_t>(v)] =
            graph.foStart[static_cast<std::size_t>(v - 1)] + degree[static_cast<std::size_t>(v)];
    graph.foEntries.resize(static_cast<std::size_t>(graph.foStart.back()));
    std::vector<i32> fill(graph.foStart.begin(), graph.foStart.end() - 1);
    const auto put = [&](i32 v, i32 w) { graph.foEntries[static_cast<std::size_t>(fill[v - 1]++)] = w; };
    for (i32 v = 2; v <= n; ++v) {
        put(v, parent[static_cast<std::size_t>(v)]);
        put(parent[static_cast<std::size_t>(v)], v);
    }
    graph.vertices.resize(static_cast<std::size_t>(n));
    qm::rootTree(graph, 1);
    return graph;
}

const char* const kindNames[] = {"star", "random", "chain", "broom", "binary", "caterpillar", "spider"};

// 0: a star, 1: a random recursive tree, 2: a chain, 3: a broom (1,000
// vertices under the root, 999 leaves under each), 4: a complete binary tree
// filled level by level, 5: a caterpillar (a spine with a leaf on each side
// of each spine vertex), 6: a spider of 1,000 legs of 1,000 vertices.
qm::Graph bigTree(int kind)
{
    std::vector<i32> parent(million + 1, 0);
    std::mt19937 random(42);
    for (i32 v = 2; v <= million; ++v) {
        i32& p = parent[static_cast<std::size_t>(v)];
        switch (kind) {
        case 0: p = 1; break;
        case 1: p = std::uniform_int_distribution<i32>(1, v - 1)(random); break;
        case 2: p = v - 1; break;
        case 3: p = v <= 1001 ? 1 : 2 + (v - 1002) % 1000; break;
        case 4: p = v / 2; break;
        case 5: p = v < 5 ? 1 : (v - 2) / 3 * 3; break;
        default: p = v <= 1001 ? 1 : v - 1000; break;
        }
    }
    return treeFromParents(parent);
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// One breadth-first walk over the runs, a point per vertex.
std::vector<qm::picture::TidyPoint> walk(const qm::Graph& graph)
{
    std::vector<qm::picture::TidyPoint> at(static_cast<std::size_t>(graph.vertexCount));
    std::vector<i32> order{graph.root};
    order.reserve(static_cast<std::size_t>(graph.vertexCount));
    for (std::size_t k = 0; k < order.size(); ++k) {
        const i32 v = order[k];
        at[static_cast<std::size_t>(v - 1)] = {static_cast<double>(k), static_cast<double>(graph.vertex(v).level)};
        for (const i32 c : graph.children(v))
            order.push_back(c);
    }
    return at;
}

void BM_TidyLayout(benchmark::State& state)
{
    const auto kind = static_cast<int>(state.range(0));
    const qm::Graph graph = bigTree(kind);
    double layoutTime = 0, walkTime = 0;
    std::size_t peak = 0;
    std::int64_t steps = 0;
    for (auto _ : state) {
        bench::heapPeak = bench::heapNow.load();
        const std::size_t before = bench::heapNow;
        const auto start = std::chrono::steady_clock::now();
        const qm::picture::TidyLayout layout = qm::picture::tidyLayout(graph);
        layoutTime += seconds(std::chrono::steady_clock::now() - start);
        peak = std::max(peak, bench::heapPeak - before);
        steps = layout.contourSteps;
        benchmark::DoNotOptimize(layout.at.data());

        const auto walkStart = std::chrono::steady_clock::now();
        const auto points = walk(graph);
        walkTime += seconds(std::chrono::steady_clock::now() - walkStart);
        benchmark::DoNotOptimize(points.data());
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["layout_s"] = layoutTime / runs;
    state.counters["walk_s"] = walkTime / runs;
    state.counters["ratio"] = layoutTime / walkTime;
    state.counters["peak_MB"] = static_cast<double>(peak) / 1e6;
    state.counters["steps_per_vertex"] = static_cast<double>(steps) / million;
    state.SetItemsProcessed(state.iterations() * million);
    state.SetLabel(kindNames[kind]);
}
BENCHMARK(BM_TidyLayout)->DenseRange(0, 6)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
