// The only file that sees nauty: its headers define macros and global names
// (graph, set, TRUE, ...) that stay out of the rest of the engine.
#include "nauty_lines.h"

#include "format.h"

// nauty is built with its globals thread-local, declared the C11 way.
#define _Thread_local thread_local
#include <nauty/gtools.h>
#undef _Thread_local

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <vector>

namespace qm {

namespace {

constexpr std::string_view graph6Header = GRAPH6_HEADER;
// Room for this many list entries is taken without counting them first.
constexpr std::size_t smallGraphEntries = std::size_t{1} << 16;
constexpr std::string_view sparse6Header = SPARSE6_HEADER;

bool isSixBit(char c) { return c >= BIAS6 && c <= MAXBYTE; }

std::string characterProblem(char c, std::size_t column)
{
    const int code = static_cast<unsigned char>(c);
    std::string shown = code >= 32 && code < 127 ? std::string("'") + c + "'" : "a byte";
    return shown + " (code " + std::to_string(code) + ") at column " + std::to_string(column)
           + " belongs to no graph6 or sparse6 line";
}

// Grows a buffer nauty allocated (or none yet) to hold `need` elements, with
// the allocator nauty frees with; nauty's own growth would end the program
// when memory runs out.
template <class T>
void reserveFor(T*& buffer, std::size_t& length, std::size_t need)
{
    if (need <= length)
        return;
    T* grown = static_cast<T*>(std::malloc(need * sizeof(T)));
    if (grown == nullptr)
        throw std::bad_alloc();
    std::free(buffer);
    buffer = grown;
    length = need;
}

} // namespace

NautyLine checkNautyLine(std::string_view line)
{
    NautyLine checked;
    std::size_t offset = 0; // columns of the header
    if (line.starts_with(graph6Header) || line.starts_with(sparse6Header)) {
        offset = line.starts_with(graph6Header) ? graph6Header.size() : sparse6Header.size();
        line.remove_prefix(offset);
    }
    checked.code = line;
    if (line.empty()) {
        checked.blank = true;
        return checked;
    }
    if (line.front() == ';') {
        checked.problem = "incremental sparse6 lines (starting with ';') are not read";
        return checked;
    }
    if (line.front() == '&') {
        checked.problem = "digraph6 lines (starting with '&') are not read: the graphs here are undirected";
        return checked;
    }
    checked.sparse6 = line.front() == ':';
    const std::size_t first = checked.sparse6 ? 1 : 0;
    for (std::size_t k = first; k < line.size(); ++k)
        if (!isSixBit(line[k])) {
            checked.problem = characterProblem(line[k], offset + k + 1);
            return checked;
        }

    // The vertex count: one character, or 126 and three, or 126 126 and six.
    const std::string_view size = line.substr(first);
    const std::size_t sizeLength = size.empty() || size[0] != MAXBYTE ? 1 : size.size() < 2 || size[1] != MAXBYTE ? 4 : 8;
    if (size.size() < sizeLength) {
        checked.problem = "the line ends inside its vertex count";
        return checked;
    }
    // Six characters of six bits: the first may carry only one bit, so that
    // the count stays a 32-bit number.
    if (sizeLength == 8 && size[2] - BIAS6 > 1) {
        checked.problem = "the vertex count passes 2147483647";
        return checked;
    }
    std::string terminated(line.substr(0, first + sizeLength));
    const int n = graphsize(terminated.data());
    checked.vertices = n;
    if (std::size_t(SIZELEN(n)) != sizeLength) {
        checked.problem = "the vertex count " + std::to_string(n) + " is written in " + std::to_string(sizeLength)
                          + " characters, not " + std::to_string(SIZELEN(n));
        return checked;
    }
    if (!checked.sparse6 && line.size() != G6LEN(n)) {
        checked.problem = "a graph6 line of " + std::to_string(n) + " vertices has " + std::to_string(G6LEN(n))
                          + " characters, this one " + std::to_string(line.size());
        return checked;
    }
    if (n > verticesWithoutText)
        checked.problem = vertexClaimProblem(n, line.size());
    return checked;
}

struct NautyCodec::Buffers {
    sparsegraph graph;
    std::string line;         // the line handed to nauty, with its line end
    std::vector<i32> seenIn;  // graph6 writing: the last vertex that named each vertex

    Buffers() { SG_INIT(graph); }
    ~Buffers() { SG_FREE(graph); }
};

NautyCodec::NautyCodec() : buffers_(std::make_unique<Buffers>()) {}

NautyCodec::~NautyCodec() = default;

void NautyCodec::decodePending(NamedGraph& graph)
{
    // The line passed the check once already; this finds its parts again.
    const NautyLine checked = checkNautyLine(graph.pendingLine);
    decode(checked, graph.graph);
    graph.pendingLine.clear();
}

void NautyCodec::decode(const NautyLine& line, Graph& graph)
{
    const i32 n = line.vertices;
    resetGraph(graph);
    graph.vertexCount = n;
    // nauty's sparse6 reader never ends on an empty graph.
    if (n == 0)
        return;

    std::string& text = buffers_->line;
    text.assign(line.code);
    text.push_back('\n');
    sparsegraph& sg = buffers_->graph;
    // Room for every entry nauty can find. In sparse6 an edge takes at least
    // one bit more than a vertex number; in graph6 a bit, and a small graph's
    // every pair is room enough. A big graph6 body is counted (a pass over
    // what nauty then reads bit by bit anyway).
    const std::size_t body = line.code.size() - (line.sparse6 ? 1 : 0) - std::size_t(SIZELEN(n));
    std::size_t entries = 0;
    if (line.sparse6) {
        int bits = 0;
        for (i32 k = n - 1; k > 0; k >>= 1)
            ++bits;
        entries = 2 * (6 * body / static_cast<std::size_t>(bits + 1)) + 2;
    } else {
        const std::size_t pairs = static_cast<std::size_t>(n) * static_cast<std::size_t>(n - 1) / 2;
        entries = 2 * std::min(pairs, 6 * body) + 1;
        if (entries > smallGraphEntries) {
            int counted = 0;
            std::size_t edges = 0;
            stringcounts(text.data(), &counted, &edges);
            entries = 2 * edges + 1;
        }
    }
    reserveFor(sg.v, sg.vlen, static_cast<std::size_t>(n));
    reserveFor(sg.d, sg.dlen, static_cast<std::size_t>(n));
    reserveFor(sg.e, sg.elen, entries);
    int loops = 0;
    stringtosparsegraph(text.data(), &sg, &loops);

    if (sg.nde > static_cast<std::size_t>(std::numeric_limits<i32>::max()))
        throw std::bad_alloc(); // more entries than a graph record can number
    graph.foStart.resize(static_cast<std::size_t>(n) + 1);
    graph.vertices.resize(static_cast<std::size_t>(n));
    graph.foEntries.resize(sg.nde);
    // nauty lays the lists out one after the other; where it does, they are
    // copied in one sweep.
    bool inOrder = true;
    for (int i = 0; i < n; ++i) {
        inOrder = inOrder && sg.v[i] == static_cast<std::size_t>(graph.foStart[static_cast<std::size_t>(i)]);
        graph.foStart[static_cast<std::size_t>(i) + 1] = graph.foStart[static_cast<std::size_t>(i)] + sg.d[i];
    }
    i32* to = graph.foEntries.data();
    if (inOrder) {
        for (std::size_t k = 0; k < sg.nde; ++k)
            to[k] = sg.e[k] + 1;
        return;
    }
    for (int i = 0; i < n; ++i) {
        const int* run = sg.e + sg.v[i];
        for (int k = 0; k < sg.d[i]; ++k)
            *to++ = run[k] + 1;
    }
}

NautyCodec::Encoded NautyCodec::encode(const Graph& graph, bool sparse6)
{
    const i32 n = graph.vertexCount;
    if (n == 0) {
        static constexpr std::string_view emptyGraph6 = "?\n", emptySparse6 = ":?\n";
        return {sparse6 ? emptySparse6 : emptyGraph6, {}};
    }
    if (!sparse6 && G6LEN(static_cast<std::size_t>(n)) > maxGraph6Bytes)
        return {{},
                "a graph6 line of " + std::to_string(n) + " vertices would take "
                    + std::to_string(G6LEN(static_cast<std::size_t>(n)) >> 20) + " MiB; sparse6 holds big graphs"};

    const i32 listed = graph.listsRead();
    if (!sparse6) {
        std::vector<i32>& seenIn = buffers_->seenIn;
        seenIn.assign(static_cast<std::size_t>(listed) + 1, 0);
        for (i32 v = 1; v <= listed; ++v)
            for (i32 w : graph.run(v)) {
                if (w == v)
                    return {{}, "vertex " + std::to_string(v) + " is its own neighbour, which graph6 cannot hold"};
                if (seenIn[static_cast<std::size_t>(w)] == v)
                    return {{}, "vertex " + std::to_string(v) + " names " + std::to_string(w)
                                    + " twice, which graph6 cannot hold"};
                seenIn[static_cast<std::size_t>(w)] = v;
            }
    }

    sparsegraph& sg = buffers_->graph;
    reserveFor(sg.v, sg.vlen, static_cast<std::size_t>(n));
    reserveFor(sg.d, sg.dlen, static_cast<std::size_t>(n));
    reserveFor(sg.e, sg.elen, graph.foEntries.size() + 1);
    sg.nv = n;
    sg.nde = graph.foEntries.size();
    for (i32 v = 1; v <= n; ++v) {
        const auto i = static_cast<std::size_t>(v - 1);
        const bool read = v <= listed;
        sg.v[i] = read ? static_cast<std::size_t>(graph.foStart[i]) : graph.foEntries.size();
        sg.d[i] = read ? static_cast<int>(graph.run(v).size()) : 0;
    }
    for (std::size_t k = 0; k < graph.foEntries.size(); ++k)
        sg.e[k] = graph.foEntries[k] - 1;
    const char* line = sparse6 ? sgtos6(&sg) : sgtog6(&sg);
    return {std::string_view(line), {}};
}

} // namespace qm
