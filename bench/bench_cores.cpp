// The comparison on every core against the physical limit of its own report:
// Tree10, Chain6 and Star5 into a seeded uniform random tree of a million
// vertices, Spider7 into a seeded random recursive tree of 100,000, each on
// every core, on one thread and on two.
//
// Counters: run_s, the comparison run (report included; the libraries are
// read and the graphs chosen before the clock starts); limit_s, the same
// report's bytes written again from memory with 1 MiB writes (the median of
// three), timed in the same benchmark run; ratio = run_s / limit_s. Then the
// batch command doing the same in a process of its own: cmd_s, its wall
// time, and peak_MB, its peak resident memory (told by peak_memory, which
// starts it afresh). Pinned: the batch command on
// one core (--jobs 1) and on two (--jobs 2), as cpu sets the kernel keeps,
// and two_vs_one, how many times faster two cores are; the same for the
// comparison run alone (run_*: reading the libraries, which one thread
// does, left out).
#include "adjacency.h"
#include "bench_support.h"

#include <benchmark/benchmark.h>

#include <sched.h>
#include <sys/wait.h>

#include <array>
#include <fstream>
#include <string>
#include <vector>

namespace {

using namespace bench;

struct Case {
    const char* pattern;
    Adjacency (*patternTree)();
    bool recursive; // the target: a random recursive tree of 100,000, else a uniform one of a million
};

Adjacency tree10() { return test_trees::threeCherries(); }
Adjacency spider7() { return fromEdges(7, {{1, 2}, {2, 3}, {1, 4}, {4, 5}, {1, 6}, {6, 7}}); }
Adjacency chain6() { return fromEdges(6, {{1, 2}, {2, 3}, {3, 4}, {4, 5}, {5, 6}}); }
Adjacency star5() { return fromEdges(5, {{1, 2}, {1, 3}, {1, 4}, {1, 5}}); }

const std::array<Case, 4> cases{{
    {"Tree10", tree10, false},
    {"Chain6", chain6, false},
    {"Star5", star5, false},
    {"Spider7", spider7, true},
}};

std::string patternFile(const Case& c) { return libraryFile(c.pattern, c.patternTree()); }

std::string targetFile(const Case& c)
{
    if (c.recursive)
        return libraryFile("Recursive100000", test_trees::randomRecursiveTree(100'000, 2024));
    return libraryFile("Uniform1000000", test_trees::uniformRandomTree(1'000'000, 2024));
}

struct Child {
    double seconds = 0;
    double peakMegabytes = 0;
    bool ok = false;
};

// The batch command's compare in a process of its own, on the cpus
// `cpus` (none: wherever the kernel likes).
Child runCommand(const Case& c, unsigned jobs, const std::vector<int>& cpus = {})
{
    const std::string report = (folder() / "command.rep").string();
    const std::string peakFile = (folder() / "peak.txt").string();
    std::vector<std::string> args{QM_PEAK_MEMORY_PROGRAM, peakFile, QM_CLI_PROGRAM, "compare", patternFile(c), "1",
                                  targetFile(c),          "1",      "--report",     report,    "--overwrite"};
    if (jobs > 0)
        args.insert(args.end(), {"--jobs", std::to_string(jobs)});
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    const auto start = std::chrono::steady_clock::now();
    const pid_t child = fork();
    if (child == 0) {
        if (!cpus.empty()) {
            cpu_set_t set;
            CPU_ZERO(&set);
            for (int cpu : cpus)
                CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        const int quiet = ::open("/dev/null", O_WRONLY);
        dup2(quiet, STDOUT_FILENO);
        execv(argv[0], argv.data());
        _exit(127);
    }
    Child result;
    int status = 0;
    if (child > 0 && waitpid(child, &status, 0) == child) {
        result.seconds = seconds(std::chrono::steady_clock::now() - start);
        double kibibytes = 0;
        std::ifstream(peakFile) >> kibibytes;
        result.peakMegabytes = kibibytes / 1024.0;
        result.ok = WIFEXITED(status) && WEXITSTATUS(status) == 0;
    }
    fs::remove(report);
    return result;
}

// Arguments: the case, the threads (0: every core).
void Compare(benchmark::State& state)
{
    const Case& c = cases[static_cast<std::size_t>(state.range(0))];
    const auto jobs = static_cast<unsigned>(state.range(1));
    const std::string patterns = patternFile(c);
    const std::string targets = targetFile(c);
    const fs::path report = folder() / "run.rep";
    for (auto _ : state) {
        state.PauseTiming();
        OverwritingInterface ui;
        qm::Workspace workspace;
        choosePair(workspace, patterns, targets, ui);
        workspace.reportPath = report.string();
        state.ResumeTiming();

        const auto start = std::chrono::steady_clock::now();
        const auto outcome = compareAsBatch(workspace, ui, jobs);
        const double runSeconds = seconds(std::chrono::steady_clock::now() - start);

        state.PauseTiming();
        if (!outcome)
            state.SkipWithError("the run did not finish");
        const double limitSeconds = rewriteSeconds(report, folder() / "limit.rep");
        fs::remove(report);
        const Child command = runCommand(c, jobs);
        if (!command.ok)
            state.SkipWithError("the batch command failed");
        state.counters["run_s"] = runSeconds;
        state.counters["limit_s"] = limitSeconds;
        state.counters["ratio"] = runSeconds / limitSeconds;
        state.counters["substitutions"] = outcome ? static_cast<double>(outcome->substitutions) : -1;
        state.counters["cmd_s"] = command.seconds;
        state.counters["peak_MB"] = command.peakMegabytes;
        state.ResumeTiming();
    }
    state.SetLabel(std::string(c.pattern) + (jobs == 0 ? ", every core" : ", " + std::to_string(jobs) + " threads"));
}

// The comparison run alone (the graphs chosen first) on `jobs` threads,
// in this process, kept to the cpus `cpus`: the threads it starts take the
// calling thread's cpus. Seconds, or a negative number when it failed.
double pinnedRun(const Case& c, unsigned jobs, const std::vector<int>& cpus)
{
    OverwritingInterface ui;
    qm::Workspace workspace;
    choosePair(workspace, patternFile(c), targetFile(c), ui);
    workspace.reportPath = (folder() / "pinned.rep").string();
    cpu_set_t before;
    sched_getaffinity(0, sizeof before, &before);
    cpu_set_t set;
    CPU_ZERO(&set);
    for (int cpu : cpus)
        CPU_SET(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
    const auto start = std::chrono::steady_clock::now();
    const auto outcome = compareAsBatch(workspace, ui, jobs);
    const double runSeconds = seconds(std::chrono::steady_clock::now() - start);
    sched_setaffinity(0, sizeof before, &before);
    fs::remove(workspace.reportPath);
    return outcome ? runSeconds : -1;
}

// Argument: the case.
void Pinned(benchmark::State& state)
{
    const Case& c = cases[static_cast<std::size_t>(state.range(0))];
    for (auto _ : state) {
        const Child one = runCommand(c, 1, {0});
        const Child two = runCommand(c, 2, {0, 1});
        if (!one.ok || !two.ok)
            state.SkipWithError("the batch command failed");
        state.counters["one_core_s"] = one.seconds;
        state.counters["two_cores_s"] = two.seconds;
        state.counters["two_vs_one"] = one.seconds / two.seconds;
        const double runOne = pinnedRun(c, 1, {0});
        const double runTwo = pinnedRun(c, 2, {0, 1});
        if (runOne < 0 || runTwo < 0)
            state.SkipWithError("the run did not finish");
        state.counters["run_one_core_s"] = runOne;
        state.counters["run_two_cores_s"] = runTwo;
        state.counters["run_two_vs_one"] = runOne / runTwo;
    }
    state.SetLabel(c.pattern);
}

void everyCase(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < static_cast<int>(cases.size()); ++k)
        for (int jobs : {0, 1, 2})
            b->Args({k, jobs});
    b->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kSecond)->UseRealTime();
}

void pinnedCases(benchmark::internal::Benchmark* b)
{
    for (int k = 0; k < static_cast<int>(cases.size()); ++k)
        b->Arg(k);
    b->Iterations(1)->Repetitions(3)->ReportAggregatesOnly(true)->Unit(benchmark::kSecond)->UseRealTime();
}

BENCHMARK(Compare)->Apply(everyCase);
BENCHMARK(Pinned)->Apply(pinnedCases);

} // namespace
