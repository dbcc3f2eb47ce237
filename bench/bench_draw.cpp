// Pictures of trees of a million vertices for papers, against their
// physical limits, in one run:
//  - BM_TidyPicture: the tidy layout as draw makes it (the snapshot, the
//    walks, the places), layout_s and peak_MB (the most heap held at once,
//    the snapshot and the places included);
//  - BM_DrawTidySvg: the whole `quillmore-cli draw --layout tidy` of the
//    tree's library to a new SVG file, draw_s and its peak resident size
//    (peak_MB, from the kernel through peak_memory), against write_s, the
//    SVG's own bytes, read into memory, written to a new file in the same
//    folder with 1 MiB writes (the median of three): ratio = draw_s /
//    write_s.
#include "accepted_graph.h"
#include "bench_support.h"
#include "picture/picture_settings.h"
#include "picture/tree_snapshot.h"

#include "heap_peak.h"

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

using bench::Adjacency;
using qm::i32;

constexpr i32 million = 1'000'000;

// 0: a random recursive tree, 1: a tree of bounded degree, 2: a path, 3: a
// star.
const char* kindName(int kind)
{
    static const char* names[] = {"random", "bounded", "path", "star"};
    return names[kind];
}

Adjacency bigTree(int kind)
{
    switch (kind) {
    case 0: return test_trees::randomRecursiveTree(million, 11);
    case 1: return test_trees::boundedRandomTree(million, 7);
    case 2: return test_trees::chain(million);
    default: return test_trees::star(million);
    }
}

std::string libraryOf(int kind)
{
    static std::string files[4];
    std::string& file = files[kind];
    if (file.empty())
        file = bench::libraryFile(std::string("picture-") + kindName(kind), bigTree(kind));
    return file;
}

void BM_TidyPicture(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    qm::Graph graph = test_trees::acceptedGraph(bigTree(kind));
    qm::buildLevels(graph);
    qm::picture::PictureSettings settings;
    settings.layout = qm::picture::PictureLayout::Tidy;
    double total = 0;
    std::size_t peak = 0;
    for (auto _ : state) {
        const std::size_t before = bench::heapNow;
        bench::heapPeak = before;
        const auto start = std::chrono::steady_clock::now();
        const qm::picture::TreeSnapshot tree = qm::picture::snapshotTree(graph);
        const qm::picture::PictureGeometry picture = qm::picture::pictureGeometry(tree, settings);
        benchmark::DoNotOptimize(picture.places.x.data());
        total += bench::seconds(std::chrono::steady_clock::now() - start);
        peak = std::max(peak, bench::heapPeak - before);
    }
    state.counters["layout_s"] = total / static_cast<double>(state.iterations());
    state.counters["peak_MB"] = static_cast<double>(peak) / (1 << 20);
    state.SetLabel(kindName(kind));
}
BENCHMARK(BM_TidyPicture)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_DrawTidySvg(benchmark::State& state)
{
    const int kind = static_cast<int>(state.range(0));
    const std::string library = libraryOf(kind);
    const std::string svg = (bench::folder() / "tree.svg").string();
    const std::string same = (bench::folder() / "same.bin").string();
    double drawing = 0, writing = 0, peak = 0;
    for (auto _ : state) {
        // Both into a new file: neither pays for dropping an old one.
        bench::fs::remove(svg);
        bench::fs::remove(same);
        const bench::Ran drawn =
            bench::runMeasured(QM_PEAK_MEMORY_PROGRAM, {QM_CLI_PROGRAM, "draw", library, "1", "--layout", "tidy", "-o", svg});
        if (!drawn.succeeded) {
            state.SkipWithError("draw failed");
            return;
        }
        drawing += drawn.seconds;
        peak = std::max(peak, drawn.peakMB);
        writing += bench::rewriteSeconds(svg, same);
    }
    const auto iterations = static_cast<double>(state.iterations());
    state.counters["draw_s"] = drawing / iterations;
    state.counters["write_s"] = writing / iterations;
    state.counters["ratio"] = drawing / writing;
    state.counters["peak_MB"] = peak;
    state.counters["svg_MB"] = static_cast<double>(bench::fs::file_size(svg)) / (1 << 20);
    state.SetLabel(kindName(kind));
}
BENCHMARK(BM_DrawTidySvg)->DenseRange(0, 3)->Iterations(3)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace
