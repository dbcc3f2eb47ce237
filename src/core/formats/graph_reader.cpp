#include "graph_reader.h"

#include "core/graph_file_error.h"
#include "core/library.h"
#include "core/token_reader.h"
#include "edge_list.h"
#include "input_buffer.h"
#include "nauty_lines.h"

#include <algorithm>
#include <optional>

namespace qm {

struct GraphReader::State {
    State(std::istream& in, std::string name, const ReadOptions& options)
        : file(std::move(name)), input(in), format(readFormat(options, file, input.unread())), edges(options.base)
    {
    }

    std::string file;
    InputBuffer input;
    GraphFormat format;
    bool ended = false;

    // A library: read by tokens through the buffer.
    std::istream stream{&input};
    std::optional<TokenReader> tokens;
    i32 count = 0;
    i32 entry = 0;
    i32 given = 0;

    NautyCodec nauty;
    bool decodingDeferred = false;
    EdgeListBuilder edges;
    std::int64_t blockLine = 0;

    bool nextEntry(NamedGraph& graph);
    bool nextNautyLine(NamedGraph& graph);
    bool nextBlock(NamedGraph& graph);
    std::optional<std::string_view> nextLine();
};

GraphReader::GraphReader(std::istream& in, std::string file, const ReadOptions& options)
    : state_(std::make_unique<State>(in, std::move(file), options))
{
    if (state_->format == GraphFormat::Dot)
        throw GraphFileError(state_->file + ": DOT files are written, not read");
}

GraphReader::~GraphReader() = default;

GraphFormat GraphReader::format() const { return state_->format; }

void GraphReader::deferDecoding() { state_->decodingDeferred = true; }

std::int64_t GraphReader::missingEntries() const
{
    if (state_->format != GraphFormat::Drg)
        return 0;
    return std::max(0, state_->count - state_->given);
}

bool GraphReader::next(NamedGraph& graph)
{
    if (state_->ended)
        return false;
    graph.pendingLine.clear(); // the storage may have held a deferred line
    switch (state_->format) {
    case GraphFormat::Drg: return state_->nextEntry(graph);
    case GraphFormat::Graph6:
    case GraphFormat::Sparse6: return state_->nextNautyLine(graph);
    case GraphFormat::Edges: return state_->nextBlock(graph);
    case GraphFormat::Dot: break;
    }
    return false;
}

// As the index reader steps from entry to entry, with each graph read as
// loadGraph reads it from just after its name. Reading the lists never takes
// a '*', so the search for the next separator starts where the index
// reader's would find the same one.
bool GraphReader::State::nextEntry(NamedGraph& graph)
{
    if (!tokens) {
        tokens.emplace(stream);
        tokens->skipByteOrderMark();
        count = std::max<i32>(0, tokens->readInt().value_or(0));
    }
    ++entry;
    if (entry > count || (entry >= 2 && !(tokens->skipPast('*') && tokens->readInt()))) {
        ended = true;
        return false;
    }
    auto name = tokens->readName(maxNameLength);
    if (!name) {
        ended = true;
        return false;
    }
    graph.name = std::move(*name);
    graph.line = input.lineOfNextByte();
    const auto size = tokens->readInt();
    SilentInterface silent;
    readGraphLists(*tokens, std::max<i32>(0, size.value_or(0)), graph.graph, silent);
    ++given;
    if (!size)
        ended = true; // the index ends with this entry
    // The reader failed where the lists ended; the index's own reader goes on.
    tokens.emplace(stream, tokens->offset());
    return true;
}

std::optional<std::string_view> GraphReader::State::nextLine()
{
    auto line = input.nextLine();
    if (line && input.lineNumber() == 1 && line->starts_with(byteOrderMark))
        line->remove_prefix(byteOrderMark.size());
    return line;
}

bool GraphReader::State::nextNautyLine(NamedGraph& graph)
{
    for (;;) {
        auto line = nextLine();
        if (!line) {
            ended = true;
            return false;
        }
        while (!line->empty() && (line->back() == ' ' || line->back() == '\t'))
            line->remove_suffix(1);
        const NautyLine checked = checkNautyLine(*line);
        if (!checked.problem.empty())
            throw GraphFileError(file, input.lineNumber(), checked.problem);
        if (checked.blank)
            continue;
        if (decodingDeferred)
            graph.pendingLine.assign(*line);
        else
            nauty.decode(checked, graph.graph);
        graph.name.clear();
        graph.line = input.lineNumber();
        return true;
    }
}

bool GraphReader::State::nextBlock(NamedGraph& graph)
{
    for (;;) {
        const auto line = nextLine();
        const EdgeLine kind = line ? edgeLineKind(*line) : EdgeLine::Blank;
        if (kind == EdgeLine::Blank && !edges.empty()) {
            if (std::string problem = edges.finish(graph.graph); !problem.empty())
                throw GraphFileError(file, blockLine, problem);
            graph.name.clear();
            graph.line = blockLine;
            return true;
        }
        if (!line) {
            ended = true;
            return false;
        }
        if (kind != EdgeLine::Content)
            continue;
        if (edges.empty())
            blockLine = input.lineNumber();
        if (std::string problem = edges.add(*line); !problem.empty())
            throw GraphFileError(file, input.lineNumber(), problem);
    }
}

} // namespace qm
