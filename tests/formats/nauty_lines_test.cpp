// graph6 and sparse6 through nauty: the checks that keep nauty inside its
// line, and round trips that keep every vertex's number.
#include "core/formats/nauty_lines.h"
#include "formats_support.h"

#include <random>

namespace {

using namespace formats_test;

// Neighbour lists number vertices from 1 and stand in ascending order, because the tests compare
// them directly with sorted lists: an unsorted literal would fail even for the right graph.
const Adjacency path3 = {{2}, {1, 3}, {2}};
const Adjacency star4 = {{2, 3, 4}, {1}, {1}, {1}};

// Both strings leave out the newline that encode appends, so one string serves as the expected
// output and as the input of checkNautyLine. Path3 in graph6: 'B' is 66 - 63 = 3 vertices, and 'g'
// is 103 - 63 = 40, binary 101000, so pairs 1-2, 1-3 and 2-3 read 1, 0, 1 and three zeros pad the
// character.
struct Known {
    const char* name;
    Adjacency lists;
    std::string graph6, sparse6;
};

// Lines as networkx and nauty's own tools write them.
const Known known[] = {
    {"OneVertex", {{}}, "@", ":@"},
    {"Path3", path3, "Bg", ":Bd"},
    {"Star4", star4, "Cs", ":Ccf"},
    {"Edgeless5", {{}, {}, {}, {}, {}}, "D??", ":D"},
};

TEST(NautyLines, KnownGraphsReadAndWriteAsNautyDoes)
{
    qm::NautyCodec codec;
    for (const Known& k : known) {
        SCOPED_TRACE(k.name);
        for (const bool sparse6 : {false, true}) {
            const std::string& line = sparse6 ? k.sparse6 : k.graph6;
            const auto encoded = codec.encode(graphOf(k.lists), sparse6);
            EXPECT_EQ(encoded.problem, "");
            EXPECT_EQ(encoded.line, line + "\n");
            // decode takes a checked line, not raw text, so the check comes first and ASSERT stops
            // the test before a refused line could reach the decoder.
            const qm::NautyLine checked = qm::checkNautyLine(line);
            ASSERT_EQ(checked.problem, "");
            EXPECT_EQ(checked.sparse6, sparse6);
            EXPECT_EQ(checked.vertices, static_cast<i32>(k.lists.size()));
            qm::Graph graph;
            codec.decode(checked, graph);
            EXPECT_EQ(sortedListsOf(graph), k.lists);
        }
    }
}

TEST(NautyLines, HeadersAndEmptyGraphs)
{
    EXPECT_EQ(qm::checkNautyLine(">>graph6<<Bg").code, "Bg");
    EXPECT_EQ(qm::checkNautyLine(">>sparse6<<:Bd").code, ":Bd");
    // A blank line holds no graph at all, with or without a header. That differs from "?" below,
    // where 63 - 63 = 0 spells out a graph of zero vertices.
    EXPECT_TRUE(qm::checkNautyLine(">>graph6<<").blank);
    EXPECT_TRUE(qm::checkNautyLine("").blank);
    qm::NautyCodec codec;
    for (const char* empty : {"?", ":?"}) {
        const qm::NautyLine checked = qm::checkNautyLine(empty);
        ASSERT_EQ(checked.problem, "") << empty;
        // The target starts as a path of three vertices, so the zeros below show that decoding an
        // empty graph clears what was there.
        qm::Graph graph = graphOf(path3);
        codec.decode(checked, graph);
        EXPECT_EQ(graph.vertexCount, 0);
        EXPECT_EQ(graph.listsRead(), 0);
    }
    EXPECT_EQ(codec.encode(qm::Graph{}, false).line, "?\n");
    EXPECT_EQ(codec.encode(qm::Graph{}, true).line, ":?\n");
}

TEST(NautyLines, MalformedLinesAreRefusedWithTheirReason)
{
    // Columns count from 1 over the whole line, header included: the ten characters of
    // ">>graph6<<" put '!' at column 12. Lengths include the count: 4 vertices have 6 pairs, which
    // fit one character, plus one for the count, making 2. In ManyVerticesFewBytes the six
    // characters after "~~" hold 0, 1, 0, 0, 0, 0, so the count is 64^4 = 16777216, while 16 for
    // each of the 9 bytes allows just 144 and the limit of 1048576 applies.
    const struct {
        const char* name;
        std::string line;
        std::string problem;
    } cases[] = {
        {"Blank", " Bg", "' ' (code 32) at column 1 belongs to no graph6 or sparse6 line"},
        {"Digit", "B1", "'1' (code 49) at column 2 belongs to no graph6 or sparse6 line"},
        {"HighByte", "B\xC3", "a byte (code 195) at column 2 belongs to no graph6 or sparse6 line"},
        {"AfterHeader", ">>graph6<<B!", "'!' (code 33) at column 12 belongs to no graph6 or sparse6 line"},
        {"TooShort", "Cs?", "a graph6 line of 4 vertices has 2 characters, this one 3"},
        {"TooLong", "B", "a graph6 line of 3 vertices has 2 characters, this one 1"},
        {"CountCut", "~??", "the line ends inside its vertex count"},
        {"SparseCountCut", ":~~?", "the line ends inside its vertex count"},
        {"SparseNoCount", ":", "the line ends inside its vertex count"},
        {"CountTooBig", ":~~~~~~~~", "the vertex count passes 2147483647"},
        {"CountLonger", "~??B", "the vertex count 3 is written in 4 characters, not 1"},
        {"Incremental", ";Bd", "incremental sparse6 lines (starting with ';') are not read"},
        {"Digraph", "&Bo", "digraph6 lines (starting with '&') are not read: the graphs here are undirected"},
        {"ManyVerticesFewBytes", ":~~?@????", "the graph claims 16777216 vertices, more than its 9 bytes can describe "
                                             "(read are at most 1048576, or 16 a byte)"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qm::checkNautyLine(c.line).problem, c.problem);
    }
}

// Every edge set survives both formats with every vertex's number, across
// the sizes where the vertex count takes 1, 4 and 8 characters (the last for
// sparse6 only: its graph6 line would be gigabytes).
TEST(NautyLines, RandomTreesRoundTrip)
{
    // The fixed seed gives the same sequence of trees on each run, so a failure can be repeated.
    std::mt19937 random(20240611);
    qm::NautyCodec codec;
    // One graph is reused for all sizes and both formats, so every decode must replace the
    // previous tree completely.
    qm::Graph decoded;
    // 62 is the last count written in one character and 63 the first in four; 258047 is the last
    // in four and 258048 the first in eight.
    for (const i32 n : {2, 3, 62, 63, 64, 100, 1000, 4096, 10000, 258047, 258048}) {
        SCOPED_TRACE(n);
        const Adjacency tree = test_trees::randomTree(n, random);
        for (const bool sparse6 : {false, true}) {
            // At 10000 vertices graph6 already needs 49,995,000 bits, about 8.3 million
            // characters, and its length grows with the square of the count.
            if (n > 10000 && !sparse6)
                continue;
            const auto encoded = codec.encode(graphOf(tree), sparse6);
            ASSERT_EQ(encoded.problem, "");
            // encode ends its line with a newline, while checkNautyLine is given the line without
            // one, so the last character is dropped.
            std::string line(encoded.line.substr(0, encoded.line.size() - 1));
            const qm::NautyLine checked = qm::checkNautyLine(line);
            ASSERT_EQ(checked.problem, "");
            codec.decode(checked, decoded);
            EXPECT_EQ(sortedListsOf(decoded), sortedLists(tree));
        }
    }
}

TEST(NautyLines, LoopsAndRepeatsGoThroughSparse6Only)
{
    // A loop stands once in its own vertex's list, and a double edge twice in the list of each
    // end: vertex 1 has a loop and two edges to 2, and 2 names 1 twice in return.
    const Adjacency loopAndDouble = {{1, 2, 2}, {1, 1, 3}, {2}};
    qm::NautyCodec codec;
    const auto sparse = codec.encode(graphOf(loopAndDouble), true);
    ASSERT_EQ(sparse.problem, "");
    qm::Graph graph;
    // The temporary string lives until the end of the full expression, so the text is still there
    // while decode runs.
    codec.decode(qm::checkNautyLine(std::string(sparse.line.substr(0, sparse.line.size() - 1))), graph);
    EXPECT_EQ(sortedListsOf(graph), loopAndDouble);

    EXPECT_EQ(codec.encode(graphOf(loopAndDouble), false).problem,
              "vertex 1 is its own neighbour, which graph6 cannot hold");
    // Without the loop the repeat is what gets reported; graph6 has a single bit for each pair, so
    // a second edge has no place.
    EXPECT_EQ(codec.encode(graphOf({{2, 2}, {1, 1}}), false).problem,
              "vertex 1 names 2 twice, which graph6 cannot hold");
}

TEST(NautyLines, Graph6RefusesLinesOfHundredsOfMegabytes)
{
    // The graph has no edges, so the refusal rests on the vertex count alone: 60000 * 59999 / 2
    // bits at six a character are 299,995,000 characters, or 286 MiB.
    const auto encoded = qm::NautyCodec().encode(graphOf(Adjacency(60000)), false);
    EXPECT_EQ(encoded.problem, "a graph6 line of 60000 vertices would take 286 MiB; sparse6 holds big graphs");
    EXPECT_EQ(encoded.line, "");
}

// A record whose last lists were never read has isolated vertices there.
TEST(NautyLines, VerticesWithoutListsAreWrittenIsolated)
{
    qm::Graph graph = graphOf(path3);
    // Raising the count without adding lists leaves vertices 4 and 5 with no list to read; the
    // encoder must not look for one, and still has to count them.
    graph.vertexCount = 5;
    qm::NautyCodec codec;
    for (const bool sparse6 : {false, true}) {
        const auto encoded = codec.encode(graph, sparse6);
        qm::Graph decoded;
        codec.decode(qm::checkNautyLine(std::string(encoded.line.substr(0, encoded.line.size() - 1))), decoded);
        EXPECT_EQ(sortedListsOf(decoded), (Adjacency{{2}, {1, 3}, {2}, {}, {}}));
    }
}

} // namespace
