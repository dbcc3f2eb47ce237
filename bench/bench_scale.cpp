// Runs into big targets against the physical limit of writing their own
// report: the same bytes written again from memory, 1 MiB a write.
// Counters: run_s (the comparison run, report included), limit_s (the
// rewrite of its lines) and ratio = run_s / limit_s; both are timed in the
// same benchmark run. Targets: seeded uniform random trees and random
// recursive trees, numbered at random, read from a library file and chosen
// as the batch command does.
#include "analysis/rooting.h"
#include "commands/comparison.h"
#include "commands/slots.h"
#include "core/workspace.h"
#include "adjacency.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <string>
#include <vector>

namespace {

using namespace bench;

// The patterns: a 10-vertex Tree of height 3 and largest degree 3; a spider
// of three legs of 2; a Chain of 6; a Star of 4 leaves; and a Tree whose
// root has degree 3 (so it passes the degree test at a quarter of the
// roots) and whose children have 5 leaves each, which no random tree of a
// million vertices holds: its level widths fail at once.
const std::map<std::string, Adjacency>& patterns()
{
    static const std::map<std::string, Adjacency> all{
        {"Tree10", test_trees::threeCherries()},
        {"Spider7", fromEdges(7, {{1, 2}, {2, 3}, {1, 4}, {4, 5}, {1, 6}, {6, 7}})},
        {"Chain6", fromEdges(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}})},
        {"Star5", fromEdges(5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}})},
        {"NoFit19", [] {
             std::vector<std::pair<i32, i32>> edges{{1, 2}, {1, 3}, {1, 4}};
             i32 next = 5;
             for (i32 child = 2; child <= 4; ++child)
                 for (int leaf = 0; leaf < 5; ++leaf)
                     edges.emplace_back(child, next++);
             return fromEdges(next - 1, edges);
         }()},
    };
    return all;
}

// Targets: 0 a seeded uniform random tree, 1 a seeded random recursive tree
// (each vertex joins one before it: shallow, with hubs), of n vertices.
enum Family { uniform = 0, recursive = 1 };

std::string targetFile(i32 n, int family = uniform)
{
    if (family == recursive)
        return libraryFile("Recursive" + std::to_string(n), test_trees::randomRecursiveTree(n, 2024));
    return libraryFile("Uniform" + std::to_string(n), test_trees::uniformRandomTree(n, 2024));
}

void runAgainstLimit(benchmark::State& state, const std::string& pattern)
{
    const i32 n = static_cast<i32>(state.range(1));
    const std::string patternLibrary = libraryFile(pattern, patterns().at(pattern));
    const std::string targetLibrary = targetFile(n, static_cast<int>(state.range(0)));
    const fs::path report = folder() / "run.rep";
    for (auto _ : state) {
        state.PauseTiming();
        OverwritingInterface ui;
        qm::Workspace workspace;
        choosePair(workspace, patternLibrary, targetLibrary, ui);
        workspace.reportPath = report.string();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const auto outcome = compareAsBatch(workspace, ui, 1);
        const double runSeconds = seconds(std::chrono::steady_clock::now() - start);

        state.PauseTiming();
        const double limitSeconds = rewriteSeconds(report, folder() / "limit.rep");
        state.counters["run_s"] = runSeconds;
        state.counters["limit_s"] = limitSeconds;
        state.counters["ratio"] = runSeconds / limitSeconds;
        state.counters["substitutions"] = static_cast<double>(outcome ? outcome->substitutions : -1);
        fs::remove(report);
        state.ResumeTiming();
    }
}

void Tree10(benchmark::State& state) { runAgainstLimit(state, "Tree10"); }
void Spider7(benchmark::State& state) { runAgainstLimit(state, "Spider7"); }
void Chain6(benchmark::State& state) { runAgainstLimit(state, "Chain6"); }
void Star5(benchmark::State& state) { runAgainstLimit(state, "Star5"); }

// Writes no substitution: the run's own cost, no limit to compare with.
void NoFit19(benchmark::State& state)
{
    const i32 n = static_cast<i32>(state.range(0));
    const std::string patternLibrary = libraryFile("NoFit19", patterns().at("NoFit19"));
    const std::string targetLibrary = targetFile(n);
    for (auto _ : state) {
        state.PauseTiming();
        OverwritingInterface ui;
        qm::Workspace workspace;
        choosePair(workspace, patternLibrary, targetLibrary, ui);
        workspace.reportPath = (folder() / "nofit.rep").string();
        state.ResumeTiming();
        const auto outcome = compareAsBatch(workspace, ui, 1);
        state.counters["substitutions"] = static_cast<double>(outcome ? outcome->substitutions : -1);
    }
}

// Arguments: the target's family, its size. The shared machine's disk
// moves a ratio by a tenth from one run to the next: the shorter runs are
// repeated and their median ratio is the figure to quote.
void sweep(benchmark::internal::Benchmark* b, std::initializer_list<std::pair<Family, i32>> targets)
{
    for (auto [family, n] : targets)
        b->Args({family, n});
    b->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kSecond)->UseRealTime();
}

void smallTargets(benchmark::internal::Benchmark* b)
{
    sweep(b, {{uniform, 100'000}, {recursive, 10'000}, {recursive, 100'000}});
}

// The hubs of a recursive tree multiply the 10-vertex pattern's placements:
// 213 million substitutions into 10,000 vertices, 2.8 billion (some 280 GB
// of report) into 100,000; its recursive targets are smaller.
void treeTargets(benchmark::internal::Benchmark* b) { sweep(b, {{uniform, 100'000}, {recursive, 1'000}, {recursive, 2'000}}); }

void millionVertices(benchmark::internal::Benchmark* b)
{
    b->Args({uniform, 1'000'000})->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(Tree10)->Apply(treeTargets);
BENCHMARK(Spider7)->Apply(smallTargets);
BENCHMARK(Chain6)->Apply(smallTargets);
BENCHMARK(Star5)->Apply(smallTargets);
BENCHMARK(Tree10)->Apply(millionVertices);
BENCHMARK(Spider7)->Apply(millionVertices);
BENCHMARK(Chain6)->Apply(millionVertices);
BENCHMARK(Star5)->Apply(millionVertices);
BENCHMARK(NoFit19)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
