// The tree picture of trees of a million vertices: drawing (levels and the
// snapshot painting reads), painting one view of the slot's box, offscreen,
// and saving the whole picture as SVG (what draw writes too), against
// writing the same bytes.
#include "analysis/rooting.h"
#include "commands/picture_file.h"
#include "core/graph.h"
#include "tree_picture.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <random>
#include <vector>

namespace {

using qm::i32;

QApplication& application()
{
    static int argc = 1;
    static char name[] = "bench_picture";
    static char* argv[] = {name, nullptr};
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    static QApplication app(argc, argv);
    return app;
}

// A tree in FO form from each vertex's parent (parent[v] for v = 2 .. n),
// rooted at vertex 1.
qm::Graph treeFromParents(const std::vector<i32>& parent)
{
    const auto n = static_cast<i32>(parent.size()) - 1;
    std::vector<std::vector<i32>> adjacency(static_cast<std::size_t>(n) + 1);
    for (i32 v = 2; v <= n; ++v) {
        adjacency[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)])].push_back(v);
        adjacency[static_cast<std::size_t>(v)].push_back(parent[static_cast<std::size_t>(v)]);
    }
    qm::Graph graph;
    graph.vertexCount = n;
    for (i32 v = 1; v <= n; ++v) {
        for (i32 u : adjacency[static_cast<std::size_t>(v)])
            graph.foEntries.push_back(u);
        graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
        graph.vertices.emplace_back();
    }
    qm::rootTree(graph, 1);
    return graph;
}

constexpr i32 million = 1'000'000;

// 0: a star, 1: a random recursive tree, 2: a chain, 3: a broom (1,000
// vertices under the root, 999 leaves under each).
qm::Graph bigTree(int kind)
{
    std::vector<i32> parent(million + 1, 0);
    std::mt19937 random(42);
    for (i32 v = 2; v <= million; ++v) {
        switch (kind) {
        case 0: parent[static_cast<std::size_t>(v)] = 1; break;
        case 1: parent[static_cast<std::size_t>(v)] = std::uniform_int_distribution<i32>(1, v - 1)(random); break;
        case 2: parent[static_cast<std::size_t>(v)] = v - 1; break;
        default: parent[static_cast<std::size_t>(v)] = v <= 1001 ? 1 : 2 + (v - 1002) % 1000; break;
        }
    }
    return treeFromParents(parent);
}

const char* kindName(int kind)
{
    static const char* names[] = {"star", "random", "chain", "broom"};
    return names[kind];
}

void BM_DrawTree(benchmark::State& state)
{
    application();
    qm::Graph graph = bigTree(static_cast<int>(state.range(0)));
    qm::ui::TreeBox box;
    box.resize(318, 140);
    for (auto _ : state)
        qm::ui::drawTree(graph, box);
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_DrawTree)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

// One view of 318 x 140 at x = the given fraction of the width, at the top.
void BM_PaintView(benchmark::State& state)
{
    application();
    qm::Graph graph = bigTree(static_cast<int>(state.range(0)));
    qm::ui::TreeBox box;
    box.resize(318, 140);
    qm::ui::drawTree(graph, box);
    const int x = static_cast<int>(static_cast<qint64>(box.range().width()) * state.range(1) / 100);
    for (auto _ : state)
        benchmark::DoNotOptimize(box.paintedArea(QRect(x, 0, 318, 140)));
    state.SetLabel(std::string(kindName(static_cast<int>(state.range(0)))) + " at " + std::to_string(state.range(1))
                   + "% of the width");
}
BENCHMARK(BM_PaintView)
    ->ArgsProduct({{0, 1, 3}, {0, 25, 50}})
    ->Unit(benchmark::kMillisecond);

// The whole picture as an SVG file (about 190 bytes a vertex). "ratio": its
// time over the time of writing as many bytes to a file in the same folder
// with 1 MiB writes, the least an SVG file of that size can cost.
void BM_SaveSvg(benchmark::State& state)
{
    application();
    qm::Graph graph = bigTree(static_cast<int>(state.range(0)));
    buildLevels(graph);
    const qm::picture::TreeSnapshot tree = qm::picture::snapshotTree(graph);
    const qm::picture::TreePlaces places = qm::picture::levelPlaces(tree);
    QTemporaryDir folder;
    const QString path = folder.filePath("tree.svg");
    qm::SilentInterface ui;
    qint64 saving = 0;
    for (auto _ : state) {
        QElapsedTimer clock;
        clock.start();
        const qm::PictureRequest request{.tree = tree,
                                         .places = places,
                                         .style = {},
                                         .format = qm::picture::PictureFormat::Svg,
                                         .path = path.toStdString(),
                                         .standardOutput = nullptr,
                                         .title = "Tree",
                                         .raster = nullptr};
        if (qm::writeTreePicture(request, ui).outcome != qm::PictureWritten::Outcome::Written)
            state.SkipWithError("not written");
        saving += clock.nsecsElapsed();
    }
    const qint64 bytes = QFile(path).size();
    QFile::remove(path);
    QElapsedTimer clock;
    clock.start();
    {
        QFile same(folder.filePath("same.bin"));
        if (!same.open(QIODevice::WriteOnly))
            std::abort();
        const QByteArray block(1 << 20, 'x');
        for (qint64 written = 0; written < bytes; written += block.size())
            same.write(block.constData(), std::min<qint64>(block.size(), bytes - written));
    }
    const qint64 writing = clock.nsecsElapsed();
    state.SetBytesProcessed(state.iterations() * bytes);
    state.counters["ratio"] = static_cast<double>(saving) / static_cast<double>(state.iterations())
                              / static_cast<double>(writing);
    state.SetLabel(kindName(static_cast<int>(state.range(0))));
}
BENCHMARK(BM_SaveSvg)->Arg(1)->Arg(2)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace
