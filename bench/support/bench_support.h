#pragma once
// What the benchmarks share: libraries written once into a folder of the
// run's own, pairs chosen as the batch command chooses them, and the
// physical limit of a report, its own bytes written again from memory with
// 1 MiB writes.
#include "analysis/rooting.h"
#include "commands/comparison_report.h"
#include "commands/slots.h"
#include "core/cores.h"
#include "core/user_interface.h"
#include "core/workspace.h"
#include "adjacency.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>
#include <vector>

extern "C" char** environ;

namespace bench {

namespace fs = std::filesystem;
using qm::i32;
using test_trees::Adjacency;
using test_trees::fromEdges;

// Answers Yes to the overwrite question.
struct OverwritingInterface : qm::SilentInterface {
    qm::MessageAnswer showMessage(std::string_view, std::string_view, qm::MessageButtons buttons,
                                  qm::MessageIcon) override
    {
        return buttons == qm::MessageButtons::YesNo ? qm::MessageAnswer::Yes : qm::MessageAnswer::Ok;
    }
};

// A folder of this process's own under the temporary folder, removed when
// the process ends: reports of millions of lines do not stay behind.
inline const fs::path& folder()
{
    struct Folder {
        fs::path path = fs::temp_directory_path() / ("quillmore-bench-" + std::to_string(getpid()));
        Folder() { fs::create_directories(path); }
        ~Folder()
        {
            std::error_code ignored;
            fs::remove_all(path, ignored);
        }
    };
    static const Folder made;
    return made.path;
}

// A library of one graph, written once per name.
inline std::string libraryFile(const std::string& name, const Adjacency& tree)
{
    const fs::path path = folder() / (name + ".drg");
    if (!fs::exists(path)) {
        std::ofstream out(path, std::ios::binary);
        out << "1\n" << name << ' ' << test_trees::foText(tree);
    }
    return path.string();
}

inline double seconds(std::chrono::steady_clock::duration d) { return std::chrono::duration<double>(d).count(); }

// The physical limit of a report: the bytes of `from`, read into memory
// first, written to a new file `to` with 1 MiB writes; the median of three
// such writes, in seconds.
inline double rewriteSeconds(const fs::path& from, const fs::path& to)
{
    std::string bytes;
    {
        std::ifstream in(from, std::ios::binary);
        bytes.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    std::vector<double> times;
    for (int k = 0; k < 3; ++k) {
        const auto start = std::chrono::steady_clock::now();
        const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
        constexpr std::size_t block = std::size_t{1} << 20;
        for (std::size_t at = 0; at < bytes.size(); at += block)
            if (::write(out, bytes.data() + at, std::min(block, bytes.size() - at)) < 0)
                break;
        ::close(out);
        times.push_back(seconds(std::chrono::steady_clock::now() - start));
        fs::remove(to);
    }
    std::sort(times.begin(), times.end());
    return times[1];
}

struct Ran {
    double seconds = 0;
    bool succeeded = false;
    double peakMB = 0; // runMeasured's: the process's most resident memory
};

// Runs the program args[0] (a path, or a name looked up in PATH), its output
// to /dev/null, as a whole process.
inline Ran runProcess(std::vector<std::string> args)
{
    std::vector<char*> argv;
    for (auto& arg : args)
        argv.push_back(arg.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    const auto start = std::chrono::steady_clock::now();
    pid_t child = 0;
    int status = -1;
    if (posix_spawnp(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0)
        waitpid(child, &status, 0);
    const double elapsed = seconds(std::chrono::steady_clock::now() - start);
    posix_spawn_file_actions_destroy(&actions);
    return {elapsed, WIFEXITED(status) && WEXITSTATUS(status) == 0};
}

// runProcess, and the process's peak resident memory, told by the program
// peakMemory (bench/support/peak_memory.cpp, which starts it afresh: a
// process started straight from a benchmark counts the benchmark's memory
// too).
inline Ran runMeasured(const std::string& peakMemory, std::vector<std::string> args)
{
    const std::string peakFile = (folder() / "peak.txt").string();
    args.insert(args.begin(), {peakMemory, peakFile});
    Ran ran = runProcess(std::move(args));
    double kibibytes = 0;
    std::ifstream(peakFile) >> kibibytes;
    ran.peakMB = kibibytes / 1024;
    return ran;
}

// Both libraries opened and their graphs chosen, as the batch command does.
inline void choosePair(qm::Workspace& workspace, const std::string& patternLibrary, const std::string& targetLibrary,
                       qm::UserInterface& ui)
{
    for (const std::string& library : {patternLibrary, targetLibrary}) {
        const int slot = qm::openLibrary(workspace, library, ui);
        qm::chooseGraph(workspace, slot, 1, ui);
        qm::buildLevels(workspace.graph(slot)); // as the picture does
    }
}

// One compare of Graph 1 into Graph 2 as the batch command runs it: the
// report at workspace.reportPath emptied, `jobs` threads searching (0: every
// core). Nothing when memory ran out or the report could not be opened.
inline std::optional<qm::ComparisonOutcome> compareAsBatch(qm::Workspace& workspace, qm::UserInterface& ui,
                                                           unsigned jobs = 0,
                                                           qm::JarsLookup lookup = qm::JarsLookup::Automatic,
                                                           std::vector<qm::RunObserver*> observers = {})
{
    const qm::OpenedReport opened = qm::openReport(workspace.reportPath, qm::runInputs(workspace), true);
    if (!opened.writer)
        return std::nullopt;
    qm::ReportedComparison request(workspace, 1);
    request.options.jobs = jobs > 0 ? jobs : qm::availableCores();
    request.options.observers = std::move(observers);
    request.keepFinalState = false;
    request.jarsLookup = lookup;
    return qm::runReportedComparison(request, *opened.writer, ui);
}

} // namespace bench
