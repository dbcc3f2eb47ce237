// Choosing a million-vertex tree against the physical limit of reading its
// file: `wc -w` over the same library, run as a child process in the same
// benchmark run. Choosing is what the window and the batch command do: open
// the library, choose its graph (read, check, root at vertex 1, classify),
// then build the level rows as the picture does. Counters: choose_s, wc_s
// (means over the iterations) and ratio = choose_s / wc_s.
//
// Trees: 0 a seeded uniform random tree, 1 a seeded random recursive tree;
// both numbered at random with shuffled runs, each alone in a library file in
// a folder of this process.
#include "analysis/rooting.h"
#include "commands/slots.h"
#include "core/workspace.h"
#include "adjacency.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace {

namespace fs = std::filesystem;
using qm::i32;

constexpr i32 vertexCount = 1'000'000;
constexpr std::uint32_t seed = 2024;

struct BenchFolder {
    fs::path path = fs::temp_directory_path() / ("quillmore-bench-choose-" + std::to_string(getpid()));
    BenchFolder() { fs::create_directories(path); }
    ~BenchFolder() { fs::remove_all(path); }
};

const fs::path& folder()
{
    static const BenchFolder folder;
    return folder.path;
}

// The library of tree `kind`, written once.
std::string libraryFile(int kind)
{
    static std::string paths[2];
    std::string& path = paths[kind];
    if (path.empty()) {
        const char* name = kind == 0 ? "Uniform1M" : "Recursive1M";
        path = (folder() / (std::string(name) + ".drg")).string();
        const auto tree = kind == 0 ? test_trees::uniformRandomTree(vertexCount, seed)
                                    : test_trees::randomRecursiveTree(vertexCount, seed);
        std::ofstream(path, std::ios::binary) << "1\n" << name << ' ' << test_trees::foText(tree);
    }
    return path;
}

double secondsSince(std::chrono::steady_clock::time_point start)
{
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

// `wc -w path` in the C locale (the fastest count of words), output dropped.
double wcSeconds(const std::string& path)
{
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    std::string program = "wc", option = "-w", file = path;
    char* argv[] = {program.data(), option.data(), file.data(), nullptr};
    std::string locale = "LC_ALL=C";
    char* envp[] = {locale.data(), nullptr};
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    if (posix_spawnp(&child, "wc", &actions, nullptr, argv, envp) != 0)
        std::abort();
    int status = 0;
    waitpid(child, &status, 0);
    const double elapsed = secondsSince(start);
    posix_spawn_file_actions_destroy(&actions);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        std::abort();
    return elapsed;
}

double chooseSeconds(const std::string& path)
{
    qm::SilentInterface ui;
    qm::Workspace workspace;
    const auto start = std::chrono::steady_clock::now();
    const int slot = qm::openLibrary(workspace, path, ui);
    if (qm::chooseGraph(workspace, slot, 1, ui) != qm::ChooseOutcome::Accepted)
        std::abort();
    qm::buildLevels(workspace.graph(slot));
    const double elapsed = secondsSince(start);
    benchmark::DoNotOptimize(workspace.graph(slot).levels.vertices().data());
    return elapsed;
}

void BM_ChooseAgainstWc(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const std::string path = libraryFile(kind);
    wcSeconds(path); // the file in the page cache for both
    double choose = 0, wc = 0;
    for (auto _ : state) {
        choose += chooseSeconds(path);
        wc += wcSeconds(path);
    }
    const double iterations = static_cast<double>(state.iterations());
    state.counters["choose_s"] = choose / iterations;
    state.counters["wc_s"] = wc / iterations;
    state.counters["ratio"] = choose / wc;
    state.SetLabel(kind == 0 ? "uniform random tree" : "random recursive tree");
}

BENCHMARK(BM_ChooseAgainstWc)->Arg(0)->Arg(1)->Iterations(5)->Unit(benchmark::kSecond)->UseRealTime();

} // namespace
