#pragma once
#include "core/graph.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace qm {

// The files Quillmore reads and writes graphs in. graph6 and sparse6 are
// nauty's line formats (one reader takes both: a line starting with ':' is
// sparse6); edges is a plain edge list; dot is written only.
enum class GraphFormat { Drg, Graph6, Sparse6, Edges, Dot };

// "drg", "graph6", "sparse6", "edges", "dot".
std::string_view formatName(GraphFormat format);
// The format of that name, or none.
std::optional<GraphFormat> formatNamed(std::string_view name);
// From the path's extension: .drg, .g6, .s6, .txt or .el (edges), .dot;
// none for any other (or no) extension.
std::optional<GraphFormat> formatOfExtension(std::string_view path);
// Guessed from the first bytes of a file (as many as are at hand, a few
// kilobytes are plenty): a >>graph6<< or >>sparse6<< header, a line starting
// with ':' (sparse6), a first line of graph6 characters only; then lines of
// one or two numbers (or # comments) are an edge list, and anything else is
// a library. Nothing at all reads as an empty library.
GraphFormat formatOfContent(std::string_view start);

// How a file of graphs is read. Without a format, the extension decides,
// else the content.
struct ReadOptions {
    std::optional<GraphFormat> format;
    int base = 1; // an edge list's first vertex number, 0 or 1
};

// The format a file is read in (dot, which no reader takes, when asked for
// or named by the extension).
GraphFormat readFormat(const ReadOptions& options, std::string_view path, std::string_view start);

// One graph as a reader gives it and a writer takes it: the graph in its
// loaded state, the name the file gives it (empty where the format has
// none), and the line of the input where it starts.
struct NamedGraph {
    std::string name;
    Graph graph;
    std::int64_t line = 0;
    // A graph6 or sparse6 line a reader checked but left for
    // NautyCodec::decodePending (see GraphReader::deferDecoding); `graph`
    // holds nothing until then.
    std::string pendingLine;
};

// The readers of the line formats keep a graph's memory proportional to its
// text: a graph may claim at most this many vertices, or 16 for each byte
// that describes it where that is more (a tree needs more than a byte for
// every 16 vertices in every format).
inline constexpr std::int64_t verticesWithoutText = std::int64_t{1} << 20;
inline constexpr std::int64_t verticesPerByte = 16;

// Empty when `vertices` may be read from `bytes` bytes of text; otherwise why not.
std::string vertexClaimProblem(std::int64_t vertices, std::size_t bytes);

// The byte order mark some editors put first; readers skip it.
inline constexpr std::string_view byteOrderMark = "\xEF\xBB\xBF";

} // namespace qm
