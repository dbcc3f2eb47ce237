// Counting substitutions without listing them, on targets of up to a
// million vertices: the count itself on graphs already loaded, and the
// batch command as a user runs it (`quillmore-cli count P 1 T 1`, reading
// and checking both files included) against `wc -w` over the target's
// file, the physical limit of reading it. Counters of the whole command
// (medians of five runs, taken in turn with wc's): count_s, wc_s, ratio =
// count_s / wc_s, and peak_MiB, the command's largest resident size (told
// by peak_memory, which starts it; its own start takes a millisecond).
#include "accepted_graph.h"
#include "bench_support.h"
#include "counting/substitution_count.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <fstream>

namespace {

using namespace bench;

// Both graphs are accepted before the loop, so only the counting is timed. The pattern is the same
// for all targets.
void count(benchmark::State& state, const Adjacency& targetTree)
{
    const qm::Graph pattern = test_trees::acceptedGraph(test_trees::threeCherries());
    const qm::Graph target = test_trees::acceptedGraph(targetTree);
    // Kept outside the loop so that the last result can be checked and shown once the timing is
    // over.
    qm::SubstitutionCount counted;
    for (auto _ : state) {
        counted = qm::countSubstitutions(pattern, target);
        benchmark::DoNotOptimize(counted);
    }
    if (counted.refusal)
        state.SkipWithError("refused");
    // The number goes into the label as text because counters are doubles, which cannot hold every
    // large integer exactly.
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

double median(std::vector<double> values)
{
    std::ranges::sort(values);
    return values[values.size() / 2];
}

// The whole command against wc -w, in turn, five times each.
void againstWordCount(benchmark::State& state, const std::string& name, const Adjacency& pattern,
                      const Adjacency& target)
{
    const std::string patternLibrary = libraryFile(name + "-P", pattern);
    const std::string targetLibrary = libraryFile(name + "-T", target);
    for (auto _ : state) {
        std::vector<double> countTimes, wcTimes, peaks;
        for (int k = 0; k < 5; ++k) {
            const Ran counted = runMeasured(QM_PEAK_MEMORY_PROGRAM,
                                            {QM_CLI_PROGRAM, "count", patternLibrary, "1", targetLibrary, "1"});
            const Ran read = runProcess({"wc", "-w", targetLibrary});
            if (!counted.succeeded || !read.succeeded) {
                state.SkipWithError("the count or wc failed");
                return;
            }
            countTimes.push_back(counted.seconds);
            wcTimes.push_back(read.seconds);
            peaks.push_back(counted.peakMB);
        }
        state.SetIterationTime(median(countTimes));
        state.counters["count_s"] = median(countTimes);
        state.counters["wc_s"] = median(wcTimes);
        state.counters["ratio"] = median(countTimes) / median(wcTimes);
        state.counters["peak_MiB"] = median(peaks);
    }
}

// Tree10 (three cherries), a Chain of 6 and a Star of 4 leaves.
const Adjacency& smallPattern(int which)
{
    static const Adjacency patterns[] = {
        test_trees::threeCherries(),
        fromEdges(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}),
        fromEdges(5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}),
    };
    return patterns[which];
}

// Args: the pattern (0 Tree10, 1 Chain6, 2 Star5), the target (0 a uniform
// random tree, 1 a random recursive tree), its vertices.
void WholeCommandAgainstWordCount(benchmark::State& state)
{
    const auto which = static_cast<int>(state.range(0));
    const bool recursive = state.range(1) == 1;
    const auto n = static_cast<i32>(state.range(2));
    const std::string name = std::to_string(which) + (recursive ? "-rrt-" : "-pru-") + std::to_string(n);
    againstWordCount(state, name, smallPattern(which),
                     recursive ? test_trees::randomRecursiveTree(n, 2024) : test_trees::uniformRandomTree(n, 2024));
}
BENCHMARK(WholeCommandAgainstWordCount)
    ->Args({0, 0, 1'000'000})
    ->Args({1, 0, 1'000'000})
    ->Args({2, 0, 1'000'000})
    ->Args({0, 1, 1'000'000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

// The decoys of the pruning's benchmark (bench_dead_branches): a deep branch
// of 58 levels and `legs` legs of 5, into a target with one leg short.
void DecoyAgainstWordCount(benchmark::State& state)
{
    const auto legs = static_cast<i32>(state.range(0));
    const auto n = static_cast<i32>(state.range(1));
    againstWordCount(state, "Decoy" + std::to_string(legs) + "-" + std::to_string(n),
                     test_trees::decoy(legs, 5, 58), test_trees::decoyTarget(legs, 5, 58, n, 2024));
}
BENCHMARK(DecoyAgainstWordCount)
    ->Args({8, 1'000'000})
    ->Args({14, 1'000'000})
    ->Iterations(1)
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

} // namespace
