// One comparison two ways: the batch command, and the window's G1<G2 (a run
// on its own thread, the window taking events and showing the status and
// progress beside it). Both write the same report; wall-clock time.
// Argument: the target's vertex count (a seeded random tree of degrees up to
// four); the pattern is a 10-vertex tree.
//
// WindowVsBatch/n: Tree10 into a seeded uniform random tree of n vertices,
// both on every core, in one run: batch_s, the batch command's compare (a
// session that opens, chooses and compares, less one that only opens and
// chooses; the median of three each), window_s, the window's G1<G2 (the
// median of three), ratio = window_s / batch_s.
#include "cli/batch_command.h"
#include "core/workspace.h"
#include "dialogs.h"
#include "main_window.h"
#include "adjacency.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTreeView>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <fstream>
#include <sstream>
#include <vector>

#include <sys/resource.h>

namespace {

using test_trees::Adjacency;

struct Files {
    QTemporaryDir folder;
    std::string library, report;

    explicit Files(int targetSize, bool uniform = false)
    {
        library = folder.filePath("bench.drg").toStdString();
        report = folder.filePath("report.rep").toStdString();
        const Adjacency target = uniform ? test_trees::uniformRandomTree(targetSize, 2024)
                                         : test_trees::boundedRandomTree(targetSize, 2024);
        std::ofstream(library) << "2\nPattern " << test_trees::foText(test_trees::threeCherries()) << "* 1\nTarget "
                               << test_trees::foText(target);
    }
};

// Seconds of CPU the whole process has used, the run's thread included.
double processSeconds()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    // Whole seconds plus microseconds: 2 s and 500000 us give 2.5.
    const auto seconds = [](const timeval& t) { return double(t.tv_sec) + double(t.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

// Overwrites the report and picks the library, whatever is asked.
struct BenchDialogs : qm::ui::Dialogs {
    QString library;
    qm::MessageAnswer message(QWidget*, const QString&, const QString&, qm::MessageButtons buttons,
                              qm::MessageIcon) override
    {
        return buttons == qm::MessageButtons::YesNo ? qm::MessageAnswer::Yes : qm::MessageAnswer::Ok;
    }
    qm::ui::SaveAnswer askSave(QWidget*, const QString&, const QString&) override { return qm::ui::SaveAnswer::Discard; }
    std::optional<QString> openFile(QFileDialog&) override { return library; }
    std::optional<QString> saveFile(QFileDialog&) override { return std::nullopt; }
    void showModal(QDialog&) override {}
    bool ask(QDialog&) override { return false; }
};

// Opens the library into both slots through the window, chooses its first
// entry as Graph 1 and its second as Graph 2, and gives the G1<G2 action.
QAction* chooseBothGraphs(qm::ui::MainWindow& window, benchmark::State& state)
{
    for (int slot = 1; slot <= 2; ++slot) {
        window.findChild<QAction*>("miOpLib")->trigger();
        auto* list = window.findChild<QTreeView*>(QStringLiteral("lvContents%1").arg(slot));
        list->setCurrentIndex(list->model()->index(slot - 1, 0));
        window.findChild<QPushButton*>(QStringLiteral("bChoose%1").arg(slot))->click();
    }
    QAction* compare = window.findChild<QAction*>("miG1_G2");
    if (!compare->isEnabled())
        state.SkipWithError("G1<G2 is not offered");
    return compare;
}

void BatchCommand(benchmark::State& state)
{
    const Files files(static_cast<int>(state.range(0)));
    std::ostringstream out, err;
    // Taken after the files are written, so that making the target does not count as CPU time of
    // the runs.
    const double before = processSeconds();
    for (auto _ : state) {
        // Emptied before each run, so the label set after the loop holds the output of the last
        // run alone.
        out.str("");
        qm::cli::Environment environment(out, err);
        if (qm::cli::runBatchCommand({"compare", files.library, "1", files.library, "2", "--report", files.report,
                                      "--overwrite"},
                                     environment)
            != 0)
            state.SkipWithError(err.str().c_str());
    }
    // kAvgIterations divides by the iteration count: 6 CPU seconds over 3 iterations show as 2.
    state.counters["process_cpu"] = benchmark::Counter(processSeconds() - before, benchmark::Counter::kAvgIterations);
    state.SetLabel(out.str());
}
BENCHMARK(BatchCommand)->Arg(5000)->Arg(20000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

void WindowCompare(benchmark::State& state)
{
    const Files files(static_cast<int>(state.range(0)));
    const QString start = QDir::currentPath();
    QDir::setCurrent(files.folder.path());
    qm::Workspace workspace;
    BenchDialogs dialogs;
    dialogs.library = QString::fromStdString(files.library);
    qm::ui::MainWindow window(workspace, dialogs);
    window.show();
    QAction* compare = chooseBothGraphs(window, state);
    const double before = processSeconds();
    for (auto _ : state)
        compare->trigger();
    state.counters["process_cpu"] = benchmark::Counter(processSeconds() - before, benchmark::Counter::kAvgIterations);
    QDir::setCurrent(start);
}
BENCHMARK(WindowCompare)->Arg(5000)->Arg(20000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(3);

double median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

template <class Run>
double secondsOf(Run&& run)
{
    const auto start = std::chrono::steady_clock::now();
    run();
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

void WindowVsBatch(benchmark::State& state)
{
    const Files files(static_cast<int>(state.range(0)), true);
    const std::string chooseOnly = files.folder.filePath("choose.txt").toStdString();
    const std::string chooseAndCompare = files.folder.filePath("compare.txt").toStdString();
    const std::string choosing = "report \"" + files.report + "\"\nopen 1 \"" + files.library + "\"\nopen 2 \""
                                 + files.library + "\"\nchoose 1 1\nchoose 2 2\n";
    std::ofstream(chooseOnly) << choosing;
    std::ofstream(chooseAndCompare) << choosing << "compare --overwrite\n";
    const auto session = [&](const std::string& script) {
        std::ostringstream out, err;
        qm::cli::Environment environment(out, err);
        if (qm::cli::runBatchCommand({"session", script}, environment) != 0)
            state.SkipWithError(err.str().c_str());
    };

    const QString start = QDir::currentPath();
    QDir::setCurrent(files.folder.path());
    qm::Workspace workspace;
    BenchDialogs dialogs;
    dialogs.library = QString::fromStdString(files.library);
    qm::ui::MainWindow window(workspace, dialogs);
    window.show();
    QAction* compare = chooseBothGraphs(window, state);
    for (auto _ : state) {
        std::vector<double> choosingOnly, withCompare, inWindow;
        for (int k = 0; k < 3; ++k) {
            choosingOnly.push_back(secondsOf([&] { session(chooseOnly); }));
            withCompare.push_back(secondsOf([&] { session(chooseAndCompare); }));
            inWindow.push_back(secondsOf([&] { compare->trigger(); }));
        }
        const double batch = median(withCompare) - median(choosingOnly);
        state.counters["batch_s"] = batch;
        state.counters["window_s"] = median(inWindow);
        state.counters["ratio"] = median(inWindow) / batch;
    }
    QDir::setCurrent(start);
}
BENCHMARK(WindowVsBatch)->Arg(1'000'000)->Unit(benchmark::kSecond)->UseRealTime()->Iterations(1);

} // namespace

int main(int argc, char** argv)
{
    // QApplication reads the platform when it is constructed, so this comes first; a platform
    // already set in the environment is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
