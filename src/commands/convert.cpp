#include "commands/convert.h"

#include "commands/pending_output.h"
#include "commands/tree_test.h"
#include "commands/read_ahead.h"
#include "core/formats/dot_writer.h"
#include "core/formats/drg_writer.h"
#include "core/formats/edge_list.h"
#include "core/formats/graph_reader.h"
#include "core/formats/nauty_lines.h"
#include "core/formats/text_output.h"
#include "core/formats/undirected.h"
#include "core/graph_file_error.h"
#include "core/input_file.h"
#include "core/library.h"
#include "core/open_library.h"

#include <algorithm>
#include <filesystem>
#include <memory>
#include <limits>

namespace qm {

namespace {

constexpr std::size_t flushBytes = std::size_t{1} << 20;
// The room for a library's count: its largest, 2147483647.
constexpr std::size_t countWidth = 10;
// A batch for the writing thread: this many graphs, or fewer holding this
// many vertices and list entries.
constexpr std::size_t batchGraphs = 1024;
constexpr std::size_t batchNumbers = std::size_t{1} << 16;

const std::string standardInputName = "standard input";

// What each thread that prepares batches keeps: its decoder and tree test.
struct Preparing {
    NautyCodec nauty;
    TreeTest isTree;
};
constexpr unsigned preparerCount = 2;

// Writes one graph after another in the output's format.
class GraphWriter {
public:
    GraphWriter(GraphFormat format, const ConvertRequest& request) : format_(format), request_(request) {}

    // Appends the graph to `out`; returns why the format cannot hold it.
    // `tree`: the graph passed the tree test.
    std::string append(std::string& out, const NamedGraph& graph, bool tree)
    {
        const std::int64_t entry = ++written_;
        std::string_view name = graph.name;
        if (name.empty()) {
            // As generatedName gives it, without a new string per graph.
            name_.assign(request_.namePrefix);
            appendNumber(name_, entry);
            name_.resize(std::min(name_.size(), maxNameLength));
            name = name_;
        }
        switch (format_) {
        case GraphFormat::Drg: appendDrgEntry(out, entry, name, graph.graph); return {};
        case GraphFormat::Dot: dot_.append(out, name, graph.graph, tree); return {};
        case GraphFormat::Edges:
            if (entry >= 2)
                out += '\n';
            return appendEdgeList(out, graph.graph, request_.writtenBase);
        case GraphFormat::Graph6:
        case GraphFormat::Sparse6: {
            const auto encoded = nauty_.encode(graph.graph, format_ == GraphFormat::Sparse6);
            out += encoded.line;
            return encoded.problem;
        }
        }
        return {};
    }

    std::int64_t written() const { return written_; }

private:
    GraphFormat format_;
    const ConvertRequest& request_;
    NautyCodec nauty_;
    DotWriter dot_;
    std::string name_;
    std::int64_t written_ = 0;
};

std::string place(const std::string& file, std::int64_t line) { return file + ":" + std::to_string(line); }

} // namespace

std::optional<GraphFormat> outputFormat(const ConvertRequest& request)
{
    if (request.to)
        return request.to;
    if (request.output.empty() || request.output == "-")
        return GraphFormat::Drg;
    // A device or a pipe is written like standard output.
    std::error_code error;
    const auto status = std::filesystem::status(request.output, error);
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)
        && !std::filesystem::is_directory(status))
        return GraphFormat::Drg;
    return formatOfExtension(request.output);
}

ConvertOutcome convertGraphs(const ConvertRequest& request, std::istream& standardInput, std::ostream& standardOutput,
                             UserInterface& ui)
{
    const auto format = outputFormat(request);
    if (!format)
        throw GraphFileError("cannot tell the format to write from the name " + request.output
                             + " (.drg, .g6, .s6, .txt, .el or .dot); --to names it");
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f'; };
    if (std::any_of(request.namePrefix.begin(), request.namePrefix.end(), blank))
        throw GraphFileError("a name prefix must be one word, with no blanks: \"" + request.namePrefix + "\"");
    ConvertOutcome outcome;
    PendingOutput output(request.output == "-" ? std::string() : request.output);
    std::vector<std::string> names; // the inputs as messages name them; batches point here
    for (const std::string& input : request.inputs)
        names.push_back(input == "-" ? standardInputName : input);

    // The reading side, on a thread of its own: each input's graphs into
    // batches, in order.
    std::vector<std::string> notes; // read once the reading has ended
    std::vector<Preparing> preparing(preparerCount);
    ReadAhead reading([&](ReadAhead& ahead) {
        ReadAhead::Batch* batch = ahead.freeBatch();
        for (std::size_t k = 0; k < request.inputs.size() && batch != nullptr; ++k) {
            const std::string& input = request.inputs[k];
            const std::string& name = names[k];
            // A pipe is waited for in a way a stop ends: the input then
            // ends, and the stop is seen below.
            std::unique_ptr<InputFile> file;
            std::optional<std::istream> opened;
            if (input != "-") {
                if (const std::string why = streamOpenError(input); !why.empty())
                    throw GraphFileError("cannot open " + input + ": " + why);
                auto made = InputFile::open(input, [&ui] { return ui.stopRequested(); });
                if (const auto* why = std::get_if<std::string>(&made))
                    throw GraphFileError("cannot open " + input + ": " + *why);
                file = std::move(std::get<std::unique_ptr<InputFile>>(made));
                opened.emplace(file.get());
            }
            GraphReader reader(input == "-" ? standardInput : *opened, name, request.read);
            reader.deferDecoding();
            batch->file = &name;
            for (;;) {
                if (batch->graphs.size() == batch->used)
                    batch->graphs.emplace_back();
                if (!reader.next(batch->graphs[batch->used]))
                    break;
                const NamedGraph& graph = batch->graphs[batch->used];
                batch->numbers += graph.pendingLine.empty() ? static_cast<std::size_t>(graph.graph.vertexCount)
                                                                  + graph.graph.foEntries.size()
                                                            : graph.pendingLine.size();
                if (++batch->used == batchGraphs || batch->numbers >= batchNumbers) {
                    ahead.handOver(batch);
                    batch = ahead.freeBatch();
                    if (batch == nullptr)
                        return; // abandoned
                    batch->file = &name;
                }
            }
            if (batch->used > 0) {
                ahead.handOver(batch);
                batch = ahead.freeBatch();
            }
            if (const std::int64_t missing = reader.missingEntries(); missing > 0)
                notes.push_back(name + ": its count claims " + std::to_string(missing) + " more "
                                + (missing == 1 ? "graph" : "graphs") + " than the file holds");
        }
    }, [&preparing](ReadAhead::Batch& batch, unsigned preparer) {
        // nauty's decoding and the tree test, on threads of their own:
        // either costs about what laying out the text does.
        Preparing& mine = preparing[preparer];
        batch.marks.resize(batch.used);
        for (std::size_t k = 0; k < batch.used; ++k) {
            NamedGraph& graph = batch.graphs[k];
            if (!graph.pendingLine.empty())
                mine.nauty.decodePending(graph);
            batch.marks[k] = mine.isTree(graph.graph) ? 1 : 0;
        }
    }, preparerCount);

    // The writing side, on this thread. A library's count is known at the
    // end: an output that fits in the first chunk gets it as it is; a bigger
    // one keeps a line of blanks for it before the first chunk goes out.
    GraphWriter writer(*format, request);
    std::string chunk;
    chunk.reserve(2 * flushBytes);
    bool flushed = false;
    const auto flush = [&] {
        if (!flushed && *format == GraphFormat::Drg)
            output.write(std::string(countWidth, ' ') + "\n");
        flushed = true;
        output.write(chunk);
        chunk.clear();
    };
    while (ReadAhead::Batch* batch = reading.next()) {
        for (std::size_t k = 0; k < batch->used; ++k) {
            const NamedGraph& graph = batch->graphs[k];
            if (ui.stopRequested()) {
                outcome.stopped = true;
                return outcome;
            }
            if (batch->marks[k] == 0) {
                if (outcome.notTrees++ < static_cast<std::int64_t>(notTreePlacesNamed))
                    outcome.notTreePlaces.push_back(place(*batch->file, graph.line));
                if (request.treesOnly)
                    continue;
                if (*format != GraphFormat::Drg && !listsAgreeBothWays(graph.graph))
                    throw GraphFileError(*batch->file, graph.line,
                                         "the graph's lists do not agree both ways (each neighbour named as "
                                         "often from either end), which only a library (drg) holds; "
                                         "--trees-only leaves such graphs out");
            }
            if (*format == GraphFormat::Drg && writer.written() == std::numeric_limits<i32>::max())
                throw GraphFileError("a library holds at most " + std::to_string(std::numeric_limits<i32>::max())
                                     + " graphs");
            if (const std::string problem = writer.append(chunk, graph, batch->marks[k] != 0); !problem.empty())
                throw GraphFileError(*batch->file, graph.line,
                                     "cannot be written as " + std::string(formatName(*format)) + ": " + problem);
            if (chunk.size() >= flushBytes)
                flush();
        }
        reading.giveBack(batch);
    }
    // A stop that came while the input ended (a generator stopped with us).
    if (ui.stopRequested()) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.notes = std::move(notes);
    outcome.written = writer.written();

    std::string count;
    if (*format == GraphFormat::Drg) {
        if (outcome.written > 0)
            appendDrgEnd(chunk);
        appendNumber(count, outcome.written);
        if (!flushed)
            chunk.insert(0, count + "\n");
    }
    output.write(chunk);
    output.commit(flushed ? count : std::string(), standardOutput);
    return outcome;
}

} // namespace qm
