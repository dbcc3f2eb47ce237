// The foundation on a million vertices: reading a library, the checks,
// rooting, the level rows and the shape. Argument 0 is a random tree (seeded),
// 1 a chain; both live in one library file written to a temporary folder.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "adjacency.h"

#include <benchmark/benchmark.h>

#include <charconv>
#include <filesystem>
#include <fstream>
#include <numeric>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qm::i32;
using test_trees::Adjacency;
using test_trees::chain;
using test_trees::randomTree;

constexpr i32 vertexCount = 1'000'000;
// Indexed by the benchmark argument, so the order must match the order of the graphs in the
// library file.
const char* const graphNames[] = {"random tree", "chain"};

// Appends a line with the name and the vertex count, then one line per vertex: its neighbours,
// closed by a 0. The lists {2}, {1, 3}, {2} become a header ending in 3 and the lines "2 0", "1 3
// 0" and "2 0". Vertices count from 1, so 0 cannot be mistaken for a neighbour.
void writeGraph(std::string& text, const std::string& name, const Adjacency& adjacency)
{
    // A 32-bit number takes at most 11 characters, sign included, so to_chars always has room and
    // its error code is not looked at.
    char digits[16];
    auto put = [&](i32 value, char after) {
        // to_chars writes no terminating zero; the pointer it returns marks the end of the digits.
        text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
        text += after;
    };
    text += name + ' ';
    put(static_cast<i32>(adjacency.size()), '\n');
    for (const auto& run : adjacency) {
        for (i32 v : run)
            put(v, ' ');
        text += "0\n";
    }
}

// The library file, written once and removed at exit.
struct BenchLibrary {
    std::filesystem::path folder;
    std::string path;

    BenchLibrary()
    {
        folder = std::filesystem::temp_directory_path() / ("quillmore-bench-" + std::to_string(getpid()));
        std::filesystem::create_directories(folder);
        path = (folder / "million.drg").string();
        std::mt19937 random(20240611);
        // The number of graphs comes first. The line "* 2" then leads in the second graph, and a
        // lone "*" closes the file.
        std::string text = "2\n";
        writeGraph(text, "RandomTree1M", randomTree(vertexCount, random));
        text += "* 2\n";
        writeGraph(text, "Chain1M", chain(vertexCount));
        text += "*\n";
        // The temporary stream closes at the end of this statement, so the file is complete when
        // the constructor returns.
        std::ofstream(path, std::ios::binary) << text;
    }
    ~BenchLibrary() { std::filesystem::remove_all(folder); }
};

const BenchLibrary& benchLibrary()
{
    static const BenchLibrary library;
    return library;
}

// Reads the index anew at each call, so BM_Load times the index and the graph together. Entries
// count from 1.
qm::Graph load(i32 entry)
{
    qm::SilentInterface ui;
    const qm::GraphLibrary library = qm::readLibraryIndex(benchLibrary().path, ui);
    return qm::loadGraph(library, entry, ui);
}

// Loaded and checked once per graph; every benchmark works on a copy.
const qm::Graph& checkedTree(i32 entry)
{
    // The first call loads and checks both graphs, whichever is asked for. Callers therefore fetch
    // their tree before the timed loop.
    static std::vector<qm::Graph> trees = [] {
        std::vector<qm::Graph> loaded;
        qm::SilentInterface ui;
        for (i32 k = 1; k <= 2; ++k) {
            loaded.push_back(load(k));
            // A graph that is not symmetric never reaches checkTree. A failure aborts, as the
            // timings below would mean nothing on a graph that is no tree.
            if (!qm::isSymmetric(loaded.back()) || !qm::checkTree(loaded.back(), ui))
                std::abort();
        }
        return loaded;
    }();
    return trees[static_cast<std::size_t>(entry - 1)];
}

// The vertex farthest from vertex 1.
i32 farLeaf(const qm::Graph& tree)
{
    // Rooting changes the graph, so it is done on a copy and the shared tree stays as it was
    // loaded.
    qm::Graph graph = tree;
    qm::rootTree(graph, 1);
    i32 far = 1;
    // The strict comparison keeps the lowest number among equally deep vertices. On a single
    // vertex the result is 1.
    for (i32 v = 1; v <= graph.vertexCount; ++v)
        if (graph.vertex(v).level > graph.vertex(far).level)
            far = v;
    return far;
}

// Arguments 0 and 1 stand for library entries 1 and 2.
i32 entryOf(const benchmark::State& state) { return static_cast<i32>(state.range(0)) + 1; }

// Call it after the loop, when the iteration count is final. The items are vertices, so the
// printed rate is vertices per second.
void label(benchmark::State& state)
{
    state.SetLabel(graphNames[state.range(0)]);
    state.SetItemsProcessed(state.iterations() * vertexCount);
}

void BM_Load(benchmark::State& state)
{
    const i32 entry = entryOf(state);
    // Writes the library file now; otherwise the first timed load would include making both trees.
    benchLibrary();
    for (auto _ : state) {
        qm::Graph graph = load(entry);
        benchmark::DoNotOptimize(graph.foEntries.data());
    }
    label(state);
}

void BM_Checks(benchmark::State& state)
{
    qm::Graph graph = checkedTree(entryOf(state));
    qm::SilentInterface ui;
    for (auto _ : state) {
        // The same graph is checked in each pass and still holds the results of the last one, so
        // these fields go back to zero first.
        graph.componentCount = graph.edgeCount = graph.cycleRank = 0;
        const bool tree = qm::isSymmetric(graph) && qm::checkTree(graph, ui);
        benchmark::DoNotOptimize(tree);
    }
    label(state);
}

void BM_RootAtVertex1(benchmark::State& state)
{
    qm::Graph graph = checkedTree(entryOf(state));
    for (auto _ : state) {
        qm::rootTree(graph, 1);
        benchmark::DoNotOptimize(graph.vertex(1).height);
    }
    label(state);
}

// In a tree, a vertex farthest from any given one is an end of a longest path, so rooting there
// gives the greatest height the tree can have.
void BM_RootAtFarLeaf(benchmark::State& state)
{
    qm::Graph graph = checkedTree(entryOf(state));
    // The search roots a copy of its own and is done before the timing.
    const i32 leaf = farLeaf(graph);
    for (auto _ : state) {
        qm::rootTree(graph, leaf);
        benchmark::DoNotOptimize(graph.vertex(leaf).height);
    }
    state.counters["height"] = graph.vertex(leaf).height;
    label(state);
}

void BM_BuildLevels(benchmark::State& state)
{
    qm::Graph graph = checkedTree(entryOf(state));
    // The rows are built from a rooted tree. Rooting once before the loop keeps it out of the
    // time.
    qm::rootTree(graph, 1);
    for (auto _ : state) {
        qm::buildLevels(graph);
        benchmark::DoNotOptimize(graph.levels.vertices().data());
    }
    state.counters["rows"] = static_cast<double>(graph.levels.size());
    label(state);
}

void BM_ClassifyShape(benchmark::State& state)
{
    // A copy, since both rooting and classifying write into the graph.
    qm::Graph graph = checkedTree(entryOf(state));
    qm::rootTree(graph, 1);
    for (auto _ : state) {
        qm::classifyShape(graph);
        benchmark::DoNotOptimize(graph.shape);
    }
    label(state);
}

// Each benchmark runs on both trees, 0 the random one and 1 the chain.
BENCHMARK(BM_Load)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Checks)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RootAtVertex1)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_RootAtFarLeaf)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_BuildLevels)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ClassifyShape)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

} // namespace
