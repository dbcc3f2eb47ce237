#pragma once
#include "core/formats/format.h"
#include "core/graph.h"

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

namespace qm {

// graph6 and sparse6, nauty's formats of one graph a line, read and written
// by nauty's own code (stringtosparsegraph, sgtog6, sgtos6). nauty trusts
// its input, so every line is checked here first: nauty is only ever handed
// a line it reads without stepping outside it.
//
// Vertex i of a line is vertex i + 1 of the graph record.

// What a line holds, as far as can be told without decoding it.
struct NautyLine {
    std::string_view code;   // the line without its >>graph6<< / >>sparse6<< header
    bool sparse6 = false;
    bool blank = false;      // nothing but perhaps a header: no graph
    i32 vertices = 0;
    std::string problem;     // empty when nauty can read the line
};

// Checks one line (without its line end): the characters nauty's formats
// use, a whole vertex count, a graph6 body of the right length, no more
// vertices than the text can describe (vertexClaimProblem). Lines of
// incremental sparse6 (';') and digraph6 ('&') are refused.
NautyLine checkNautyLine(std::string_view line);

// The largest graph6 line written; a bigger graph wants sparse6.
inline constexpr std::size_t maxGraph6Bytes = std::size_t{256} << 20;

// nauty's sparse graph and line buffers, kept from one graph to the next.
class NautyCodec {
public:
    NautyCodec();
    ~NautyCodec();
    NautyCodec(const NautyCodec&) = delete;
    NautyCodec& operator=(const NautyCodec&) = delete;

    // The graph of a line that checkNautyLine passed, in its loaded state:
    // every vertex's list in the order nauty gives (graph6: increasing).
    // `graph`'s storage is reused. Throws std::bad_alloc when memory runs out.
    void decode(const NautyLine& line, Graph& graph);
    // Decodes the graph's pendingLine into its graph, and empties the line.
    void decodePending(NamedGraph& graph);

    // The graph as one line with its line end, valid until the next call.
    // The lists must agree both ways. sparse6 keeps loops and repeated
    // neighbours; graph6 holds neither, and refuses a graph whose line would
    // pass maxGraph6Bytes: the reason is returned in `problem` instead.
    struct Encoded {
        std::string_view line;
        std::string problem;
    };
    Encoded encode(const Graph& graph, bool sparse6);

private:
    struct Buffers;
    std::unique_ptr<Buffers> buffers_;
};

} // namespace qm
