// Converting a million trees of 12 vertices against the physical limit of
// reading the input and writing the output, timed in the same benchmark run:
// reading as `wc -w` over the input file, writing as the output's bytes
// written again with write(2) of 1 MiB. Counters (means over the
// iterations): convert_s, limit_s (both together) and ratio = convert_s /
// limit_s; raw_limit_s and raw_ratio take a plain read(2) of 1 MiB for the
// reading instead. Converting reads on one thread and writes on another. The trees are seeded
// random trees, numbered at random; the inputs are written once to a
// temporary folder.
#include "commands/convert.h"
#include "core/formats/drg_writer.h"
#include "core/formats/nauty_lines.h"
#include "adjacency.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm::i32;

constexpr int treeCount = 1'000'000;
constexpr i32 treeSize = 12;

qm::Graph graphOf(const test_trees::Adjacency& lists)
{
    qm::Graph graph;
    graph.vertexCount = static_cast<i32>(lists.size());
    for (const auto& run : lists) {
        graph.foEntries.insert(graph.foEntries.end(), run.begin(), run.end());
        graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
    }
    graph.vertices.resize(lists.size());
    return graph;
}

struct Inputs {
    fs::path folder;
    std::string graph6, sparse6, library;

    Inputs()
    {
        folder = fs::temp_directory_path() / ("quillmore-bench-convert-" + std::to_string(getpid()));
        fs::create_directories(folder);
        graph6 = (folder / "trees.g6").string();
        sparse6 = (folder / "trees.s6").string();
        library = (folder / "trees.drg").string();
        std::mt19937 random(20240611);
        qm::NautyCodec codec;
        std::string g6, s6, drg;
        qm::appendDrgCount(drg, treeCount);
        for (int k = 1; k <= treeCount; ++k) {
            const qm::Graph tree = graphOf(test_trees::randomTree(treeSize, random));
            g6 += codec.encode(tree, false).line;
            s6 += codec.encode(tree, true).line;
            qm::appendDrgEntry(drg, k, "T" + std::to_string(k), tree);
        }
        qm::appendDrgEnd(drg);
        std::ofstream(graph6, std::ios::binary) << g6;
        std::ofstream(sparse6, std::ios::binary) << s6;
        std::ofstream(library, std::ios::binary) << drg;
    }
    ~Inputs() { fs::remove_all(folder); }
};

const Inputs& inputs()
{
    static const Inputs made;
    return made;
}

std::string readWhole(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

void readBare(const std::string& input)
{
    std::vector<char> block(std::size_t{1} << 20);
    const int in = ::open(input.c_str(), O_RDONLY);
    while (::read(in, block.data(), block.size()) > 0) {
    }
    ::close(in);
}

void countWords(const std::string& input)
{
    const std::string command = "wc -w < '" + input + "' > /dev/null";
    if (std::system(command.c_str()) != 0)
        std::abort();
}

// Writes `output`'s bytes to `path`, 1 MiB a call.
void writeBare(const std::string& outputBytes, const std::string& path)
{
    const std::size_t block = std::size_t{1} << 20;
    const int out = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    for (std::size_t k = 0; k < outputBytes.size(); k += block)
        benchmark::DoNotOptimize(::write(out, outputBytes.data() + k, std::min(block, outputBytes.size() - k)));
    ::close(out);
}

void convertOnce(benchmark::State& state, const std::string& input, const std::string& outputName)
{
    const std::string output = (inputs().folder / outputName).string();
    qm::ConvertRequest request;
    request.inputs = {input};
    request.output = output;
    std::istringstream noInput;
    std::ostringstream noOutput;
    const auto convert = [&] { return qm::convertGraphs(request, noInput, noOutput); };
    convert(); // warm the page cache, and the output for the limit
    const std::string outputBytes = readWhole(output);
    const std::string copy = (inputs().folder / ("copy-" + outputName)).string();
    double convertTotal = 0, limitTotal = 0, rawTotal = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        const auto outcome = convert();
        const auto converted = std::chrono::steady_clock::now();
        countWords(input);
        const auto counted = std::chrono::steady_clock::now();
        readBare(input);
        const auto read = std::chrono::steady_clock::now();
        writeBare(outputBytes, copy);
        const auto written = std::chrono::steady_clock::now();
        if (outcome.written != treeCount)
            state.SkipWithError("not every tree was converted");
        convertTotal += seconds(converted - start);
        limitTotal += seconds(counted - converted) + seconds(written - read);
        rawTotal += seconds(written - counted);
    }
    const auto runs = static_cast<double>(state.iterations());
    state.counters["convert_s"] = convertTotal / runs;
    state.counters["limit_s"] = limitTotal / runs;
    state.counters["ratio"] = convertTotal / limitTotal;
    state.counters["raw_limit_s"] = rawTotal / runs;
    state.counters["raw_ratio"] = convertTotal / rawTotal;
    state.counters["input_MB"] = static_cast<double>(fs::file_size(input)) / 1e6;
    state.counters["output_MB"] = static_cast<double>(outputBytes.size()) / 1e6;
    state.SetItemsProcessed(state.iterations() * treeCount);
}

void Sparse6ToLibrary(benchmark::State& state) { convertOnce(state, inputs().sparse6, "out.drg"); }
void Graph6ToLibrary(benchmark::State& state) { convertOnce(state, inputs().graph6, "out.drg"); }
void LibraryToSparse6(benchmark::State& state) { convertOnce(state, inputs().library, "out.s6"); }
void LibraryToGraph6(benchmark::State& state) { convertOnce(state, inputs().library, "out.g6"); }

} // namespace

BENCHMARK(Sparse6ToLibrary)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(Graph6ToLibrary)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibraryToSparse6)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(LibraryToGraph6)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();
