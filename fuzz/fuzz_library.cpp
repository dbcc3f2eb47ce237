// Feeds arbitrary bytes through everything a user can make Quillmore do with
// a library file: the index, every graph loader path, both checks, rooting at
// several vertices, levels, classification and, for two accepted trees, a
// whole comparison run into a temporary report.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/workspace.h"
#include "search/comparison.h"

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <unistd.h>

namespace {

struct FuzzInterface : qm::SilentInterface {
    qm::MessageAnswer showMessage(std::string_view, std::string_view, qm::MessageButtons buttons,
                                  qm::MessageIcon) override
    {
        return buttons == qm::MessageButtons::YesNo ? qm::MessageAnswer::Yes : qm::MessageAnswer::Ok;
    }
};

// Ends a run that would write more substitutions than a fuzz input is worth.
struct EnoughSubstitutions {};

constexpr int maxGraphsTried = 6;
constexpr qm::i32 maxPatternSize = 10;
constexpr qm::i32 maxTargetSize = 40;
constexpr qm::i32 maxSubstitutions = 2000;

const std::string& reportPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("quillmore-fuzz-" + std::to_string(getpid()) + ".rep")).string();
    return path;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzInterface ui;
    qm::Workspace workspace;
    std::istringstream indexStream(bytes);
    qm::GraphLibrary library = qm::readLibraryIndex(indexStream, "fuzz.drg", ui);

    int accepted = 0;
    for (qm::i32 entry = 1; entry <= library.count && entry <= maxGraphsTried; ++entry) {
        std::istringstream graphStream(bytes);
        qm::Graph graph = qm::loadGraph(graphStream, library.entries[static_cast<std::size_t>(entry - 1)].position, ui);
        if (!qm::isSymmetric(graph) || !qm::checkTree(graph, ui))
            continue;
        const qm::i32 n = graph.vertexCount;
        for (qm::i32 root : {n, (n + 1) / 2, 1}) {
            qm::rootTree(graph, root);
            qm::buildLevels(graph);
        }
        qm::classifyShape(graph);
        if (accepted < 2 && n <= maxTargetSize) {
            const int slot = ++accepted;
            workspace.library(slot) = library;
            workspace.library(slot).chosen = entry;
            workspace.loaded(slot) = true;
            workspace.graph(slot) = std::move(graph);
            workspace.state(slot) = qm::GraphState::Accepted;
        }
    }

    if (accepted == 2) {
        qm::Graph* pattern = &workspace.graph(1);
        qm::Graph* target = &workspace.graph(2);
        if (pattern->vertexCount > target->vertexCount)
            std::swap(pattern, target);
        if (pattern->vertexCount <= maxPatternSize) {
            workspace.reportPath = reportPath();
            qm::ComparisonRun run(workspace, ui, *pattern, *target);
            run.onSubstitution = [](const qm::ComparisonRun& r) {
                if (r.substitutionCount >= maxSubstitutions)
                    throw EnoughSubstitutions{};
            };
            try {
                qm::guardMemory(ui, [&] { qm::runComparison(run); });
            } catch (const EnoughSubstitutions&) {
            }
        }
    }
    return 0;
}
