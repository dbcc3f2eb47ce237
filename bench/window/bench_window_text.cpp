// The window's big-text work against reading the same file with `wc -w`:
// a Find over a report, an Editor load of a library and its save. One file
// of 256 MB in the page cache, searched for what it does not hold (a whole
// pass), wall-clock time.
#include "core/user_interface.h"
#include "edit_buffer.h"
#include "text_file.h"
#include "text_search.h"

#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <cstdlib>

#include <fcntl.h>
#include <unistd.h>

namespace {

constexpr int megabytes = 256;

// The report written once, for every benchmark of the run.
struct Report {
    QTemporaryDir folder;
    QString path = folder.filePath("bench.rep");

    Report()
    {
        QByteArray block;
        for (int k = 0; block.size() < (1 << 20); ++k)
            block += " " + QByteArray::number(k) + ")   1   7  12 4031 5118  977 2210 3301 4096  511 \r\n";
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly))
            std::abort();
        for (int k = 0; k < megabytes; ++k)
            file.write(block);
    }
    qint64 size() const { return QFile(path).size(); }
};

const Report& report()
{
    static const Report shared;
    return shared;
}

void Find(benchmark::State& state, bool matchCase)
{
    const int fd = ::open(QFile::encodeName(report().path).constData(), O_RDONLY);
    const qm::ui::TextReader reader = qm::ui::TextReader::ofFile(fd, report().size());
    ::close(fd);
    const std::atomic<bool> cancel{false};
    qm::ui::SearchProgress progress;
    for (auto _ : state) {
        const auto hit = qm::ui::searchText(reader, {"Substitutions found", matchCase, 0, false}, cancel, progress);
        benchmark::DoNotOptimize(hit.start);
    }
    state.SetBytesProcessed(state.iterations() * report().size());
}
BENCHMARK_CAPTURE(Find, matchCase, true)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_CAPTURE(Find, anyCase, false)->Unit(benchmark::kMillisecond)->UseRealTime();

void EditorLoad(benchmark::State& state)
{
    qm::SilentInterface ui;
    for (auto _ : state) {
        qm::ui::TextRead read = qm::ui::readTextFile(report().path, ui);
        benchmark::DoNotOptimize(read.bytes.size());
    }
    state.SetBytesProcessed(state.iterations() * report().size());
}
BENCHMARK(EditorLoad)->Unit(benchmark::kMillisecond)->UseRealTime();

void EditorSave(benchmark::State& state)
{
    qm::SilentInterface ui;
    const qm::ui::EditBuffer text(qm::ui::readTextFile(report().path, ui).bytes);
    const QString saved = report().folder.filePath("saved.drg");
    for (auto _ : state)
        benchmark::DoNotOptimize(qm::ui::writeTextLines(saved, text, ui).size());
    state.SetBytesProcessed(state.iterations() * report().size());
    QFile::remove(saved);
}
BENCHMARK(EditorSave)->Unit(benchmark::kMillisecond)->UseRealTime();

// The limit: the same file read once by a program that looks at every byte.
void WcWords(benchmark::State& state)
{
    const std::string command = "wc -w '" + report().path.toStdString() + "' > /dev/null";
    for (auto _ : state)
        if (std::system(command.c_str()) != 0)
            state.SkipWithError("wc failed");
    state.SetBytesProcessed(state.iterations() * report().size());
}
BENCHMARK(WcWords)->Unit(benchmark::kMillisecond)->UseRealTime();

} // namespace

BENCHMARK_MAIN();
