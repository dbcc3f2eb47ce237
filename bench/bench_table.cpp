// Whole libraries against whole libraries: the table of all 551 trees of 12
// vertices against each other (303,601 pairs), through the batch command as
// a user runs it (`quillmore-cli table LIB LIB --jobs N --output /dev/null`,
// reading included), against the same command on one thread and against a
// shell loop of `quillmore-cli count` over a seeded sample of the same pairs.
// Counters (from the median run): seconds (wall time), rows_per_s, speedup
// = one thread's time / this time, efficiency = speedup / min(N, cores),
// and for the loop
// loop_rows_per_s and table_over_loop = the one-thread table's rows per
// second / the loop's.
#include "all_trees.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <thread>

namespace {

using namespace bench;

constexpr double pairs = 551.0 * 551.0;

// nauty's trees of 12 vertices (sparse6), or a library of them where
// nauty-gentreeg is not installed.
const std::string& library()
{
    static const std::string path = [] {
        const fs::path nauty = folder() / "trees12.s6";
        if (std::system(("nauty-gentreeg -q 12 > " + nauty.string() + " 2>/dev/null").c_str()) == 0)
            return nauty.string();
        std::vector<test_trees::Entry> entries;
        for (auto& tree : test_trees::allTrees(12))
            entries.push_back({"G" + std::to_string(entries.size() + 1), std::move(tree)});
        const fs::path file = folder() / "trees12.drg";
        std::ofstream(file, std::ios::binary) << test_trees::libraryText(entries);
        return file.string();
    }();
    return path;
}

// Runs the batch command with `args`, its output to /dev/null.
Ran runProgram(std::vector<std::string> args)
{
    args.insert(args.begin(), QM_CLI_PROGRAM);
    return runProcess(std::move(args));
}

// The table's wall time; negative when it failed.
double tableSeconds(unsigned jobs)
{
    const Ran ran =
        runProgram({"table", library(), library(), "--jobs", std::to_string(jobs), "--output", "/dev/null"});
    return ran.succeeded ? ran.seconds : -1;
}

// The median of five runs on one thread, the reference of every speedup.
double oneThreadSeconds()
{
    static const double time = [] {
        std::vector<double> times;
        for (int k = 0; k < 5; ++k)
            times.push_back(tableSeconds(1));
        std::ranges::sort(times);
        return times[2];
    }();
    return time;
}

unsigned cores() { return std::max(std::thread::hardware_concurrency(), 1u); }

void Table12(benchmark::State& state)
{
    const auto jobs = static_cast<unsigned>(state.range(0));
    const double one = oneThreadSeconds();
    std::vector<double> times;
    for (auto _ : state) {
        const double time = tableSeconds(jobs);
        if (time < 0) {
            state.SkipWithError("the table failed");
            return;
        }
        state.SetIterationTime(time);
        times.push_back(time);
    }
    std::ranges::sort(times);
    const double elapsed = times[times.size() / 2];
    state.counters["seconds"] = elapsed;
    state.counters["rows_per_s"] = pairs / elapsed;
    state.counters["speedup"] = one / elapsed;
    state.counters["efficiency"] = one / elapsed / std::min(jobs, cores());
}
BENCHMARK(Table12)->Arg(1)->Arg(2)->Arg(4)->Arg(8)->Arg(15)->UseManualTime()->Unit(benchmark::kMillisecond);

// `count` once per pair, one after the other, as a shell loop runs it.
void CountLoop(benchmark::State& state)
{
    std::mt19937 random(551);
    std::uniform_int_distribution<int> entry(1, 551);
    const int samples = static_cast<int>(state.range(0));
    double elapsed = 0;
    for (auto _ : state) {
        elapsed = 0;
        for (int k = 0; k < samples; ++k) {
            // A pattern bigger than its target is refused (exit 1) as fast as any count.
            elapsed += runProgram({"count", library(), std::to_string(entry(random)), library(),
                                   std::to_string(entry(random))})
                           .seconds;
        }
        state.SetIterationTime(elapsed);
    }
    const double loopRate = samples / elapsed;
    state.counters["loop_rows_per_s"] = loopRate;
    state.counters["table_over_loop"] = pairs / oneThreadSeconds() / loopRate;
}
BENCHMARK(CountLoop)->Arg(2000)->Iterations(1)->UseManualTime()->Unit(benchmark::kMillisecond);

} // namespace
