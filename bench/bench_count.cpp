// Counting substitutions without listing them, on targets of up to a
// million vertices.
#include "accepted_graph.h"
#include "counting/substitution_count.h"

#include <benchmark/benchmark.h>

namespace {

using qm::i32;
using test_trees::Adjacency;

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

} // namespace
