// Feeds arbitrary bytes through everything a user can make Quillmore do with
// a library file: the index, every graph loader path, both checks, rooting at
// several vertices, levels, classification and, for two accepted trees, whole
// comparison runs into a temporary report. The same bytes then go through the
// readers of the other formats (graph6 and sparse6 by nauty, edge lists from
// 0 and from 1), opened as a library and read one graph at a time. Besides
// crashes, hangs and leaks it stops on wrong results: a rooting whose levels
// disagree with its parents, a run whose substitutions are not exactly the
// embeddings that a plain search from the definition finds, a library read
// one graph at a time that differs from its index and loader, a graph that
// does not come back from a writer as it went in, or a tree test that
// disagrees with the checks.
#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/library.h"
#include "core/memory.h"
#include "core/workspace.h"
#include "commands/comparison_report.h"
#include "commands/tree_test.h"
#include "core/formats/drg_writer.h"
#include "core/formats/edge_list.h"
#include "core/formats/graph_reader.h"
#include "core/formats/nauty_lines.h"
#include "core/formats/undirected.h"
#include "core/graph_file_error.h"
#include "core/open_library.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

using qm::i32;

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
constexpr i32 maxPatternSize = 12;
constexpr i32 maxTargetSize = 40;
constexpr std::size_t maxSubstitutions = 2000;

[[noreturn]] void wrong(const char* what)
{
    std::fprintf(stderr, "wrong result: %s\n", what);
    std::abort();
}

const std::string& reportPath()
{
    static const std::string path =
        (std::filesystem::temp_directory_path() / ("quillmore-fuzz-" + std::to_string(getpid()) + ".rep")).string();
    return path;
}

using Adjacency = std::vector<std::vector<i32>>;

Adjacency adjacencyOf(const qm::Graph& graph)
{
    Adjacency adjacency(static_cast<std::size_t>(graph.vertexCount));
    for (i32 v = 1; v <= graph.vertexCount; ++v) {
        const auto run = graph.run(v);
        adjacency[static_cast<std::size_t>(v - 1)].assign(run.begin(), run.end());
    }
    return adjacency;
}

void checkRooting(const qm::Graph& graph)
{
    const i32 n = graph.vertexCount;
    std::size_t listed = 0;
    for (std::size_t level = 0; level < graph.levels.size(); ++level)
        for (i32 v : graph.levels[level]) {
            ++listed;
            if (graph.vertex(v).level != static_cast<i32>(level))
                wrong("a vertex in the wrong level row");
            if (v != graph.root && graph.vertex(graph.parent(v)).level + 1 != graph.vertex(v).level)
                wrong("a child not one level below its parent");
            const i32 below = graph.vertex(graph.root).height - graph.vertex(v).level;
            if (graph.vertex(v).height < 1 || graph.vertex(v).height > below)
                wrong("a height outside the tree");
        }
    const bool rootOnTop = !graph.levels.empty() && graph.levels[0].size() == 1 && graph.levels[0][0] == graph.root;
    if (listed != static_cast<std::size_t>(n) || !rootOnTop)
        wrong("levels that do not hold every vertex once under the root");
}

// Every embedding of the pattern tree into the target, found vertex by vertex
// in breadth-first order from pattern vertex 1 (each vertex goes next to its
// parent's image); stops once more than `cap` are found. Gives up (nothing)
// after a fixed number of steps: dead ends can be exponential here.
std::optional<std::set<std::vector<i32>>> allEmbeddings(const Adjacency& pattern, const Adjacency& target,
                                                        std::size_t cap)
{
    constexpr long stepBudget = 2'000'000;
    long steps = 0;
    const auto p = static_cast<i32>(pattern.size());
    const auto t = static_cast<i32>(target.size());
    std::vector<i32> order{1}, parent(static_cast<std::size_t>(p) + 1, 0);
    for (std::size_t k = 0; k < order.size(); ++k)
        for (i32 w : pattern[static_cast<std::size_t>(order[k] - 1)])
            if (w != 1 && parent[static_cast<std::size_t>(w)] == 0) {
                parent[static_cast<std::size_t>(w)] = order[k];
                order.push_back(w);
            }
    std::set<std::vector<i32>> found;
    std::vector<i32> mapping(static_cast<std::size_t>(p), 0);
    std::vector<char> used(static_cast<std::size_t>(t) + 1, 0);
    std::vector<std::size_t> cursor(order.size(), 0);
    std::size_t depth = 0;
    while (found.size() <= cap) {
        if (++steps > stepBudget)
            return std::nullopt;
        const i32 v = order[depth];
        i32& image = mapping[static_cast<std::size_t>(v - 1)];
        if (image != 0)
            used[static_cast<std::size_t>(image)] = 0;
        image = 0;
        const std::vector<i32>* choices = nullptr;
        std::vector<i32> everyVertex;
        if (depth == 0) {
            for (i32 u = 1; u <= t; ++u)
                everyVertex.push_back(u);
            choices = &everyVertex;
        } else {
            const i32 parentImage = mapping[static_cast<std::size_t>(parent[static_cast<std::size_t>(v)] - 1)];
            choices = &target[static_cast<std::size_t>(parentImage - 1)];
        }
        std::size_t& next = cursor[depth];
        while (next < choices->size() && used[static_cast<std::size_t>((*choices)[next])])
            ++next;
        if (next == choices->size()) {
            next = 0;
            if (depth == 0)
                break;
            --depth;
            continue;
        }
        image = (*choices)[next++];
        used[static_cast<std::size_t>(image)] = 1;
        if (depth + 1 == order.size())
            found.insert(mapping);
        else
            ++depth;
    }
    return found;
}

// Checks each substitution as it is written to the report: numbered 1, 2,
// 3, ..., never twice; throws EnoughSubstitutions at the cap.
class CheckedSink final : public qm::MappingSink {
public:
    CheckedSink(qm::ReportWriter& report, i32 targetSize) : report_(report), targetSize_(targetSize) {}
    bool substitution(std::int64_t number, std::span<const i32> mapping) override
    {
        report_.writeSubstitution(number, mapping, targetSize_);
        if (number != static_cast<std::int64_t>(++count))
            wrong("substitutions not numbered 1, 2, 3, ...");
        if (!written.emplace(mapping.begin(), mapping.end()).second)
            wrong("a substitution written twice");
        if (count >= maxSubstitutions)
            throw EnoughSubstitutions{};
        return !report_.writeFailed();
    }
    bool line(std::string_view text) override
    {
        report_.line(text);
        return !report_.writeFailed();
    }

    std::set<std::vector<i32>> written;
    std::size_t count = 0;

private:
    qm::ReportWriter& report_;
    i32 targetSize_;
};

void compareOnce(qm::Workspace& workspace, FuzzInterface& ui, int patternSlot, qm::JarsLookup lookup, unsigned jobs)
{
    qm::Graph& pattern = workspace.graph(patternSlot);
    qm::Graph& target = workspace.graph(3 - patternSlot);
    const Adjacency patternAdjacency = adjacencyOf(pattern);
    const Adjacency targetAdjacency = adjacencyOf(target);
    const auto expected = allEmbeddings(patternAdjacency, targetAdjacency, maxSubstitutions);

    workspace.reportPath = reportPath();
    const qm::OpenedReport opened = qm::openReport(workspace.reportPath, {}, true);
    if (!opened.writer)
        wrong("the temporary report could not be opened");
    qm::ReportedComparison request(workspace, patternSlot);
    request.jarsLookup = lookup;
    request.options.jobs = jobs;
    CheckedSink checked(*opened.writer, target.vertexCount);
    request.sink = &checked;
    bool capped = false;
    try {
        if (!qm::runReportedComparison(request, *opened.writer, ui))
            return; // out of memory: told to the user, nothing to compare
    } catch (const EnoughSubstitutions&) {
        capped = true;
        opened.writer->close();
    }
    if (expected && (capped ? expected->size() < maxSubstitutions : checked.written != *expected))
        wrong("the substitutions are not the embeddings");
    if (opened.writer->writeFailed())
        wrong("the temporary report could not be written");
    if (!capped) {
        std::ifstream in(reportPath(), std::ios::binary);
        std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        constexpr std::string_view end = "[End of Section]\r\n";
        if (text.size() < end.size() || text.compare(text.size() - end.size(), end.size(), end) != 0)
            wrong("a finished run whose section does not end");
    }
}

Adjacency sortedAdjacency(const qm::Graph& graph)
{
    Adjacency lists(static_cast<std::size_t>(graph.vertexCount));
    for (i32 v = 1; v <= graph.listsRead() && v <= graph.vertexCount; ++v) {
        const auto run = graph.run(v);
        lists[static_cast<std::size_t>(v - 1)].assign(run.begin(), run.end());
        std::sort(lists[static_cast<std::size_t>(v - 1)].begin(), lists[static_cast<std::size_t>(v - 1)].end());
    }
    return lists;
}

constexpr i32 maxRoundTripSize = 10000;

// A graph written in each format that holds it comes back the same.
void roundTrip(const qm::Graph& graph, qm::NautyCodec& codec)
{
    if (graph.vertexCount > maxRoundTripSize)
        return;
    const Adjacency expected = sortedAdjacency(graph);
    qm::SilentInterface ui;
    std::string drg;
    qm::appendDrgCount(drg, 1);
    qm::appendDrgEntry(drg, 1, "G1", graph);
    std::istringstream index(drg);
    const qm::GraphLibrary library = qm::readLibraryIndex(index, "round.drg", ui);
    std::istringstream data(drg);
    if (library.entries.size() != 1 || sortedAdjacency(qm::loadGraph(data, library.entries[0].position, ui)) != expected)
        wrong("a graph that does not come back from a library");
    if (!qm::listsAgreeBothWays(graph))
        return;
    qm::Graph back;
    for (const bool sparse6 : {false, true}) {
        const auto encoded = codec.encode(graph, sparse6);
        if (!encoded.problem.empty())
            continue;
        const qm::NautyLine line = qm::checkNautyLine(encoded.line.substr(0, encoded.line.size() - 1));
        if (!line.problem.empty())
            wrong("a line nauty wrote that does not pass the check");
        codec.decode(line, back);
        if (sortedAdjacency(back) != expected)
            wrong("a graph that does not come back from graph6 or sparse6");
    }
    std::string edges;
    if (!qm::appendEdgeList(edges, graph, 1).empty())
        return;
    qm::EdgeListBuilder builder(1);
    std::istringstream lines(edges);
    for (std::string line; std::getline(lines, line);)
        if (!builder.add(line).empty())
            wrong("an edge list line written that does not read");
    if (!builder.finish(back).empty() || sortedAdjacency(back) != expected)
        wrong("a graph that does not come back from an edge list");
}

// The bytes as a library of another format and read one graph at a time:
// the same graphs, or the same malformed line.
void otherFormats(const std::string& bytes)
{
    const struct {
        qm::GraphFormat format;
        int base;
    } readings[] = {{qm::GraphFormat::Graph6, 1}, {qm::GraphFormat::Edges, 1}, {qm::GraphFormat::Edges, 0}};
    qm::NautyCodec codec;
    qm::TreeTest isTree;
    for (const auto& reading : readings) {
        FuzzInterface ui;
        auto text = std::make_shared<qm::LibraryText>();
        text->format = reading.format;
        text->base = reading.base;
        text->bytes = std::make_shared<const std::string>(bytes);
        std::string indexError, streamError;
        qm::GraphLibrary library;
        try {
            library = qm::indexLibraryText("fuzz", text, ui);
        } catch (const qm::GraphFileError& error) {
            indexError = error.what();
        }
        std::vector<Adjacency> streamed;
        try {
            std::istringstream in(bytes);
            qm::GraphReader reader(in, "fuzz", {reading.format, reading.base});
            qm::NamedGraph graph;
            while (reader.next(graph)) {
                if (streamed.size() < static_cast<std::size_t>(maxGraphsTried)) {
                    qm::SilentInterface silent;
                    qm::Graph checked = graph.graph;
                    if (isTree(graph.graph) != (qm::isSymmetric(checked) && qm::checkTree(checked, silent)))
                        wrong("the tree test and the checks disagree");
                    roundTrip(graph.graph, codec);
                }
                streamed.push_back(sortedAdjacency(graph.graph));
            }
        } catch (const qm::GraphFileError& error) {
            streamError = error.what();
        }
        if (indexError != streamError)
            wrong("a malformed line found on opening but not on reading, or elsewhere");
        if (!indexError.empty())
            continue;
        if (library.entries.size() != streamed.size())
            wrong("a library of another format with other entries than its graphs");
        for (std::size_t k = 0; k < library.entries.size() && k < static_cast<std::size_t>(maxGraphsTried); ++k) {
            const qm::Graph graph = qm::loadGraph(library, static_cast<i32>(k) + 1, ui);
            if (graph.vertexCount != library.entries[k].size || sortedAdjacency(graph) != streamed[k])
                wrong("an entry that loads otherwise than it reads");
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    FuzzInterface ui;
    qm::Workspace workspace;
    std::istringstream indexStream(bytes);
    qm::GraphLibrary library = qm::readLibraryIndex(indexStream, "fuzz.drg", ui);
    // The count is kept as read; the entries are those the file holds.
    if (library.count < static_cast<i32>(library.entries.size()))
        wrong("more entries than the count");
    if (library.count > static_cast<i32>(library.entries.size())
        && qm::loadGraph(library, static_cast<i32>(library.entries.size()) + 1, ui).vertexCount != 0)
        wrong("an entry past those read that is not empty");

    int accepted = 0;
    for (i32 entry = 1; entry <= static_cast<i32>(library.entries.size()) && entry <= maxGraphsTried; ++entry) {
        const auto position = library.entries[static_cast<std::size_t>(entry - 1)].position;
        // A library edited since its index was read: the position now
        // points anywhere into other text.
        std::istringstream changedStream(bytes.substr(size / 3));
        qm::Graph stale = qm::loadGraph(changedStream, position, ui);
        if (qm::isSymmetric(stale))
            qm::checkTree(stale, ui);

        std::istringstream graphStream(bytes);
        qm::Graph graph = qm::loadGraph(graphStream, position, ui);
        if (!qm::isSymmetric(graph) || !qm::checkTree(graph, ui))
            continue;
        const i32 n = graph.vertexCount;
        const i32 picked = 1 + static_cast<i32>(size % static_cast<std::size_t>(n));
        for (i32 root : {n, (n + 1) / 2, picked, 1}) {
            qm::rootTree(graph, root);
            qm::buildLevels(graph);
            checkRooting(graph);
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

    otherFormats(bytes);

    if (accepted == 2) {
        qm::Graph& graph1 = workspace.graph(1);
        qm::Graph& graph2 = workspace.graph(2);
        // Both ways of answering Parent-Jars lookups give the same runs.
        constexpr qm::JarsLookup lookups[] = {qm::JarsLookup::Automatic, qm::JarsLookup::ParentWalk,
                                              qm::JarsLookup::SparseTable};
        const qm::JarsLookup lookup = lookups[size % 3];
        // One thread or several: the same substitutions in the same order.
        const auto jobs = static_cast<unsigned>(1 + size % 4);
        // The directions the window offers: G1<G2 when Graph 1 is no bigger,
        // G1>G2 when it is no smaller.
        if (graph1.vertexCount <= graph2.vertexCount && graph1.vertexCount <= maxPatternSize)
            compareOnce(workspace, ui, 1, lookup, jobs);
        if (graph2.vertexCount <= graph1.vertexCount && graph2.vertexCount <= maxPatternSize)
            compareOnce(workspace, ui, 2, lookup, jobs);
    }
    return 0;
}
