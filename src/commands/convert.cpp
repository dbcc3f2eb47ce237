#include "commands/convert.h"

#include "commands/pending_output.h"
#include "commands/tree_test.h"
#include "core/in_order_run.h"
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
#include <limits>
#include <memory>
#include <mutex>
#include <optional>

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
// One of them reads at a time (the run's claims), the others prepare.
constexpr unsigned preparerCount = 3;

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

// Graphs read in a row from one input, prepared and written together; a
// few circulate, their graphs' storage reused, so memory stays at a few
// batches of graphs.
struct GraphBatch {
    std::vector<NamedGraph> graphs; // the first `used` are read
    std::size_t used = 0;
    std::size_t numbers = 0; // vertices and list entries (or bytes) in them, to bound a batch
    const std::string* file = nullptr; // where they were read
    std::vector<std::uint8_t> marks;   // of each graph: a tree
};

// The batches in circulation: taken by the reading, given back once written.
class BatchPool {
public:
    explicit BatchPool(std::size_t count) : batches_(count)
    {
        for (GraphBatch& batch : batches_)
            free_.push_back(&batch);
    }
    GraphBatch* take()
    {
        const std::lock_guard lock(mutex_);
        GraphBatch* batch = free_.back();
        free_.pop_back();
        return batch;
    }
    void giveBack(GraphBatch* batch)
    {
        batch->used = 0;
        batch->numbers = 0;
        const std::lock_guard lock(mutex_);
        free_.push_back(batch);
    }

private:
    std::vector<GraphBatch> batches_;
    std::mutex mutex_;
    std::vector<GraphBatch*> free_;
};

// The inputs read one after the other into batches: the claims of the run,
// made one at a time. Throws GraphFileError for an input that cannot be
// opened or a malformed line.
class InputBatches {
public:
    InputBatches(const ConvertRequest& request, std::istream& standardInput, const std::vector<std::string>& names,
                 BatchPool& pool, const std::stop_token& stop)
        : request_(request), standardInput_(standardInput), names_(names), pool_(pool), stop_(stop)
    {
    }

    // The next batch, nothing after the last input.
    std::optional<GraphBatch*> next()
    {
        GraphBatch* batch = nullptr;
        while (reader_ || open()) {
            if (batch == nullptr)
                batch = pool_.take();
            // A batch holds the graphs of one input.
            batch->file = &names_[input_];
            if (fill(*batch))
                return batch;
            endInput();
            if (batch->used > 0)
                return batch;
        }
        if (batch != nullptr)
            pool_.giveBack(batch);
        return std::nullopt;
    }

    // A library whose count claims more graphs than it holds, once read.
    std::vector<std::string> notes;

private:
    bool open()
    {
        if (input_ == request_.inputs.size())
            return false;
        const std::string& input = request_.inputs[input_];
        if (input != "-") {
            if (const std::string why = streamOpenError(input); !why.empty())
                throw GraphFileError("cannot open " + input + ": " + why);
            // A pipe is waited for in a way a stop ends: the input then
            // ends, and the stop is seen by the writing.
            auto made = InputFile::open(input, [this] { return stop_.stop_requested(); });
            if (const auto* why = std::get_if<std::string>(&made))
                throw GraphFileError("cannot open " + input + ": " + *why);
            file_ = std::move(std::get<std::unique_ptr<InputFile>>(made));
            opened_.emplace(file_.get());
        }
        reader_.emplace(input == "-" ? standardInput_ : *opened_, names_[input_], request_.read);
        reader_->deferDecoding();
        return true;
    }

    // Reads into `batch` until it is full (true) or the input ends.
    bool fill(GraphBatch& batch)
    {
        for (;;) {
            if (batch.graphs.size() == batch.used)
                batch.graphs.emplace_back();
            if (!reader_->next(batch.graphs[batch.used]))
                return false;
            const NamedGraph& graph = batch.graphs[batch.used];
            batch.numbers += graph.pendingLine.empty()
                                 ? static_cast<std::size_t>(graph.graph.vertexCount) + graph.graph.foEntries.size()
                                 : graph.pendingLine.size();
            if (++batch.used == batchGraphs || batch.numbers >= batchNumbers)
                return true;
        }
    }

    void endInput()
    {
        if (const std::int64_t missing = reader_->missingEntries(); missing > 0)
            notes.push_back(names_[input_] + ": its count claims " + std::to_string(missing) + " more "
                            + (missing == 1 ? "graph" : "graphs") + " than the file holds");
        reader_.reset();
        opened_.reset();
        file_.reset();
        ++input_;
    }

    const ConvertRequest& request_;
    std::istream& standardInput_;
    const std::vector<std::string>& names_;
    BatchPool& pool_;
    const std::stop_token& stop_;
    std::size_t input_ = 0;
    std::unique_ptr<InputFile> file_;
    std::optional<std::istream> opened_;
    std::optional<GraphReader> reader_;
};

// nauty's decoding and the tree test, on the preparing threads: either
// costs about what laying out the text does.
void prepare(GraphBatch& batch, Preparing& mine)
{
    batch.marks.resize(batch.used);
    for (std::size_t k = 0; k < batch.used; ++k) {
        NamedGraph& graph = batch.graphs[k];
        if (!graph.pendingLine.empty())
            mine.nauty.decodePending(graph);
        batch.marks[k] = mine.isTree(graph.graph) ? 1 : 0;
    }
}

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

namespace {

// The writing side, on the calling thread: the graphs in the output's
// format, in chunks of about a megabyte. A library's count is known at the
// end: an output that fits in the first chunk gets it as it is; a bigger one
// keeps a line of blanks for it before the first chunk goes out.
class GraphOutput {
public:
    GraphOutput(const ConvertRequest& request, GraphFormat format, PendingOutput& output, ConvertOutcome& outcome)
        : request_(request), format_(format), output_(output), outcome_(outcome), writer_(format, request)
    {
        chunk_.reserve(2 * flushBytes);
    }

    // Writes the batch's graphs; false once a stop is requested.
    bool write(const GraphBatch& batch, const std::stop_token& stop)
    {
        for (std::size_t k = 0; k < batch.used; ++k) {
            if (stop.stop_requested())
                return false;
            write(batch.graphs[k], batch.marks[k] != 0, *batch.file);
        }
        return true;
    }

    void finish(std::ostream& standardOutput)
    {
        outcome_.written = writer_.written();
        std::string count;
        if (format_ == GraphFormat::Drg) {
            if (outcome_.written > 0)
                appendDrgEnd(chunk_);
            appendNumber(count, outcome_.written);
            if (!flushed_)
                chunk_.insert(0, count + "\n");
        }
        output_.write(chunk_);
        output_.commit(flushed_ ? count : std::string(), standardOutput);
    }

private:
    void write(const NamedGraph& graph, bool tree, const std::string& file)
    {
        if (!tree) {
            if (outcome_.notTrees++ < static_cast<std::int64_t>(notTreePlacesNamed))
                outcome_.notTreePlaces.push_back(place(file, graph.line));
            if (request_.treesOnly)
                return;
            if (format_ != GraphFormat::Drg && !listsAgreeBothWays(graph.graph))
                throw GraphFileError(file, graph.line,
                                     "the graph's lists do not agree both ways (each neighbour named as "
                                     "often from either end), which only a library (drg) holds; "
                                     "--trees-only leaves such graphs out");
        }
        if (format_ == GraphFormat::Drg && writer_.written() == std::numeric_limits<i32>::max())
            throw GraphFileError("a library holds at most " + std::to_string(std::numeric_limits<i32>::max())
                                 + " graphs");
        if (const std::string problem = writer_.append(chunk_, graph, tree); !problem.empty())
            throw GraphFileError(file, graph.line,
                                 "cannot be written as " + std::string(formatName(format_)) + ": " + problem);
        if (chunk_.size() >= flushBytes) {
            if (!flushed_ && format_ == GraphFormat::Drg)
                output_.write(std::string(countWidth, ' ') + "\n");
            flushed_ = true;
            output_.write(chunk_);
            chunk_.clear();
        }
    }

    const ConvertRequest& request_;
    const GraphFormat format_;
    PendingOutput& output_;
    ConvertOutcome& outcome_;
    GraphWriter writer_;
    std::string chunk_;
    bool flushed_ = false;
};

} // namespace

ConvertOutcome convertGraphs(const ConvertRequest& request, std::istream& standardInput, std::ostream& standardOutput,
                             const std::stop_token& stop)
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

    // Read by one preparing thread at a time (the claims), prepared on the
    // others, written on this one, in the order read.
    constexpr std::size_t ahead = 6;
    BatchPool pool(ahead + 2);
    InputBatches inputs(request, standardInput, names, pool, stop);
    std::vector<Preparing> preparing(preparerCount);
    GraphOutput written(request, *format, output, outcome);
    const InOrderWork<GraphBatch*, GraphBatch*> work{
        [&] { return inputs.next(); },
        [&](GraphBatch*& batch, InOrderEmitter<GraphBatch*>& emit) {
            prepare(*batch, preparing[emit.worker()]);
            emit(std::move(batch));
            return true;
        },
        [&](GraphBatch*& batch) {
            const bool going = written.write(*batch, stop);
            pool.giveBack(batch);
            return going;
        },
        {},
    };
    runInOrder<GraphBatch*, GraphBatch*>({preparerCount, ahead, 2}, stop, work);
    // A stop that came while the input ended (a generator stopped with us).
    if (stop.stop_requested()) {
        outcome.stopped = true;
        return outcome;
    }
    outcome.notes = std::move(inputs.notes);
    written.finish(standardOutput);
    return outcome;
}

} // namespace qm
