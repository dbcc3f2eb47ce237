#pragma once
// What the benchmarks share: libraries written once into a folder of the
// run's own, pairs chosen as the batch command chooses them, and the
// physical limit of a report, its own lines written again with one bare
// write(2) each, as the run writes them.
#include "analysis/rooting.h"
#include "commands/comparison_report.h"
#include "commands/slots.h"
#include "core/cores.h"
#include "core/user_interface.h"
#include "core/workspace.h"
#include "adjacency.h"

#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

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

// Every line of `from` written to `to` with one write(2) each.
inline double rewriteSeconds(const fs::path& from, const fs::path& to)
{
    std::FILE* in = std::fopen(from.c_str(), "rb");
    const int out = ::open(to.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    std::vector<char> line(1 << 20);
    const auto start = std::chrono::steady_clock::now();
    while (std::fgets(line.data(), static_cast<int>(line.size()), in)) {
        const std::size_t length = std::strlen(line.data());
        if (::write(out, line.data(), length) != static_cast<ssize_t>(length))
            break;
    }
    const double elapsed = seconds(std::chrono::steady_clock::now() - start);
    ::close(out);
    std::fclose(in);
    fs::remove(to);
    return elapsed;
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
