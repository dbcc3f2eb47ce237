// Edge lists: blocks of "u v" lines, both bases, vertices of their own.
#include "core/formats/edge_list.h"
#include "formats_support.h"

#include <random>

namespace {

using namespace formats_test;

qm::Graph blockOf(const std::vector<std::string>& lines, int base = 1)
{
    qm::EdgeListBuilder builder(base);
    for (const auto& line : lines) {
        if (qm::edgeLineKind(line) == qm::EdgeLine::Content) {
            EXPECT_EQ(builder.add(line), "") << line;
        }
    }
    qm::Graph graph;
    EXPECT_EQ(builder.finish(graph), "");
    return graph;
}

TEST(EdgeList, LinesKinds)
{
    EXPECT_EQ(qm::edgeLineKind(""), qm::EdgeLine::Blank);
    EXPECT_EQ(qm::edgeLineKind(" \t\r"), qm::EdgeLine::Blank);
    EXPECT_EQ(qm::edgeLineKind("  # a comment"), qm::EdgeLine::Comment);
    EXPECT_EQ(qm::edgeLineKind("1 2 # an edge"), qm::EdgeLine::Content);
}

TEST(EdgeList, ListsFollowTheLinesInBothBases)
{
    EXPECT_EQ(listsOf(blockOf({"1 2", "3 1", "# between", "4 1  # after"})),
              (Adjacency{{2, 3, 4}, {1}, {1}, {1}}));
    EXPECT_EQ(listsOf(blockOf({"0 1", "2 0", "3\t0"}, 0)), (Adjacency{{2, 3, 4}, {1}, {1}, {1}}));
}

TEST(EdgeList, VerticesOfTheirOwnLoopsAndRepeats)
{
    EXPECT_EQ(listsOf(blockOf({"1"})), (Adjacency{{}}));
    EXPECT_EQ(listsOf(blockOf({"0"}, 0)), (Adjacency{{}}));
    EXPECT_EQ(listsOf(blockOf({"1 2", "4"})), (Adjacency{{2}, {1}, {}, {}}));
    EXPECT_EQ(listsOf(blockOf({"1 1", "1 2", "2 1"})), (Adjacency{{1, 2, 2}, {1, 1}}));
}

TEST(EdgeList, MalformedLinesSayWhy)
{
    const struct {
        const char* name;
        std::string line;
        int base;
        std::string problem;
    } cases[] = {
        {"ThreeNumbers", "1 2 3", 1, "an edge line holds two vertex numbers, or one for a vertex of its own"},
        {"Word", "1 b", 1, "'b' is not a vertex number"},
        {"Negative", "-1 2", 0, "'-1' is not a vertex number"},
        {"Plus", "+1 2", 1, "'+1' is not a vertex number"},
        {"Fraction", "1.5 2", 1, "'1.5' is not a vertex number"},
        {"ZeroFromOne", "0 1", 1, "vertex 0 in a list numbered from 1 (--base 0 reads lists numbered from 0)"},
        {"TooLarge", "1 2147483647", 1, "the vertex number 2147483647 is too large"},
        {"FarTooLarge", "1 99999999999999999999", 1, "the vertex number 99999999999999999999 is too large"},
        {"DigitsThenAWord", "1 99999999999999999999x", 1, "'99999999999999999999x' is not a vertex number"},
        // Bytes that are no printable text are shown by their codes: no
        // control byte reaches a terminal, no NUL cuts the message.
        {"Nul", std::string("1 2\0", 4), 1, "the word of byte codes 50 0 is not a vertex number"},
        {"Escape", "\x1b[2J 1", 1, "the word of byte codes 27 91 50 74 is not a vertex number"},
        {"Utf8", "1 \xc3\xa9", 1, "the word of byte codes 195 169 is not a vertex number"},
        {"LongBinary", std::string(40, '\x01'), 1,
         "the word of byte codes" + [] {
             std::string codes;
             for (int k = 0; k < 32; ++k)
                 codes += " 1";
             return codes;
         }() + " ... (40 bytes) is not a vertex number"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        qm::EdgeListBuilder builder(c.base);
        EXPECT_EQ(builder.add(c.line), c.problem);
    }
}

TEST(EdgeList, AVertexFarBeyondItsTextIsRefused)
{
    qm::EdgeListBuilder builder(1);
    ASSERT_EQ(builder.add("1 2000000000"), "");
    qm::Graph graph;
    EXPECT_EQ(builder.finish(graph), "the graph claims 2000000000 vertices, more than its 13 bytes can describe "
                                     "(read are at most 1048576, or 16 a byte)");
    EXPECT_EQ(graph.vertexCount, 0);
    // The builder starts afresh after a refusal.
    ASSERT_EQ(builder.add("1 2"), "");
    EXPECT_EQ(builder.finish(graph), "");
    EXPECT_EQ(graph.vertexCount, 2);
}

TEST(EdgeList, WrittenBlocks)
{
    std::string out;
    EXPECT_EQ(qm::appendEdgeList(out, graphOf({{2, 3}, {1}, {1}, {}}), 1), "");
    EXPECT_EQ(out, "1 2\n1 3\n4\n");
    out.clear();
    EXPECT_EQ(qm::appendEdgeList(out, graphOf({{1, 2}, {1}}), 0), "");
    EXPECT_EQ(out, "0 0\n0 1\n");
    EXPECT_EQ(qm::appendEdgeList(out, qm::Graph{}, 1), "a graph of no vertices has no edge list");
}

TEST(EdgeList, RandomTreesRoundTripInBothBases)
{
    std::mt19937 random(7);
    for (const i32 n : {1, 2, 5, 300}) {
        const Adjacency tree = test_trees::randomTree(n, random);
        for (const int base : {0, 1}) {
            SCOPED_TRACE(std::to_string(n) + " vertices from " + std::to_string(base));
            std::string text;
            ASSERT_EQ(qm::appendEdgeList(text, graphOf(tree), base), "");
            std::vector<std::string> lines;
            std::istringstream in(text);
            for (std::string line; std::getline(in, line);)
                lines.push_back(line);
            EXPECT_EQ(sortedListsOf(blockOf(lines, base)), sortedLists(tree));
        }
    }
}

} // namespace
