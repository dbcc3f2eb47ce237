// Pairs on which a search that enters every branch it may would spend its
// time on branches that write nothing, at growing sizes. Each run is timed
// against the count of the same pair (counters run_s, count_s and ratio =
// run_s / count_s), which does no search at all; the broom, whose run
// writes millions of lines, against its own report written again with one
// bare write per line (limit_s). A ratio that stays flat as the size grows
// says the run grows with what it writes, not with the dead branches.
//   Hang/k: a root with two children and k leaves, each child with k
//     leaves, into one whose second child has k + 3 and third k - 1.
//   Forks/m: a centre with three legs of three into a hub of m children
//     with two leaves each.
//   Broom/m: a Chain of 6 into a path of 10 with m leaves at its end.
//   HubOfHubs/m: the same legs into a hub of m children with m - 1 leaves.
//   Decoy/legs/n/deep: a root with a branch of `deep` levels ending in two
//     leaves and `legs` legs of 5, into a seeded uniform random tree of n
//     vertices joined to the same shape with one leg short: nothing to
//     find, and without the legs' kinds every order of the legs to try.
//     goal_ratio = run_s / (3 count_s + 0.5 s): at most 1, flat in n and
//     legs, is the pruning's bound.
#include "commands/comparison.h"
#include "counting/substitution_count.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

namespace {

using namespace bench;
using test_trees::hang;
using test_trees::hubOf;
using test_trees::threeLegs;

Adjacency broom(i32 leaves)
{
    std::vector<std::pair<i32, i32>> edges;
    for (i32 v = 1; v < 10; ++v)
        edges.emplace_back(v, v + 1);
    for (i32 l = 0; l < leaves; ++l)
        edges.emplace_back(10, 11 + l);
    return fromEdges(10 + leaves, edges);
}

// One run of the pair and one count of it; the broom also against its
// report's limit.
void runAndCount(benchmark::State& state, const std::string& name, const Adjacency& pattern, const Adjacency& target,
                 bool againstLimit)
{
    const std::string patternLibrary = libraryFile(name + "-P", pattern);
    const std::string targetLibrary = libraryFile(name + "-T", target);
    const fs::path report = folder() / (name + ".rep");
    for (auto _ : state) {
        OverwritingInterface ui;
        qm::Workspace workspace;
        choosePair(workspace, patternLibrary, targetLibrary, ui);
        workspace.reportPath = report.string();

        auto start = std::chrono::steady_clock::now();
        const qm::SubstitutionCount counted = qm::countSubstitutions(workspace.graph(1), workspace.graph(2));
        const double countSeconds = seconds(std::chrono::steady_clock::now() - start);

        start = std::chrono::steady_clock::now();
        const auto outcome = compareAsBatch(workspace, ui, 1);
        const double runSeconds = seconds(std::chrono::steady_clock::now() - start);

        state.counters["run_s"] = runSeconds;
        state.counters["count_s"] = countSeconds;
        state.counters["ratio"] = runSeconds / countSeconds;
        state.counters["substitutions"] = static_cast<double>(outcome ? outcome->substitutions : -1);
        state.counters["goal_ratio"] = runSeconds / (3 * countSeconds + 0.5);
        if (againstLimit) {
            const double limitSeconds = rewriteSeconds(report, folder() / (name + "-limit.rep"));
            state.counters["limit_s"] = limitSeconds;
            state.counters["limit_ratio"] = runSeconds / limitSeconds;
        }
        (void)counted;
        fs::remove(report);
    }
}

void Hang(benchmark::State& state)
{
    const auto k = static_cast<i32>(state.range(0));
    runAndCount(state, "Hang" + std::to_string(k), hang(k, k, k), hang(k, k + 3, k - 1), false);
}

void Forks(benchmark::State& state)
{
    const auto m = static_cast<i32>(state.range(0));
    runAndCount(state, "Forks" + std::to_string(m), threeLegs(), hubOf(m, 2), false);
}

void Broom(benchmark::State& state)
{
    const auto m = static_cast<i32>(state.range(0));
    runAndCount(state, "Broom" + std::to_string(m), fromEdges(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}), broom(m),
                true);
}

void HubOfHubs(benchmark::State& state)
{
    const auto m = static_cast<i32>(state.range(0));
    runAndCount(state, "HubOfHubs" + std::to_string(m), threeLegs(), hubOf(m, m - 1), false);
}

void Decoy(benchmark::State& state)
{
    const auto legs = static_cast<i32>(state.range(0));
    const auto n = static_cast<i32>(state.range(1));
    const auto deep = static_cast<i32>(state.range(2));
    runAndCount(state, "Decoy" + std::to_string(legs) + "-" + std::to_string(n) + "-" + std::to_string(deep),
                test_trees::decoy(legs, 5, deep), test_trees::decoyTarget(legs, 5, deep, n, 2024), false);
}

BENCHMARK(Hang)->Arg(6)->Arg(8)->Arg(11)->Arg(14)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Forks)->Arg(5'000)->Arg(20'000)->Arg(100'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Broom)->Arg(100'000)->Arg(1'000'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(HubOfHubs)->Arg(100)->Arg(316)->Arg(1'000)->Iterations(1)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Decoy)
    ->ArgsProduct({{8, 11, 14}, {100'000, 1'000'000}, {58}})
    ->Args({14, 1'000'000, 300})
    ->Args({14, 1'000'000, 1000})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

} // namespace
