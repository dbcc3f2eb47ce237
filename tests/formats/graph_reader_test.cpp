// Reading graphs one after the other, in every format: what the reader
// gives, where it says a line is wrong, and for libraries exactly what the
// index and the loader give.
#include "core/formats/graph_reader.h"
#include "core/formats/input_buffer.h"
#include "core/graph_file_error.h"
#include "core/library.h"
#include "formats_support.h"
#include "recording_interface.h"

#include <random>

namespace {

using namespace formats_test;

struct Read {
    std::vector<std::string> names;
    std::vector<Adjacency> lists;
    std::vector<i32> sizes;
    std::vector<std::int64_t> lines;
    std::int64_t missing = 0;
};

Read readAll(const std::string& text, qm::ReadOptions options = {}, const std::string& file = "in")
{
    std::istringstream in(text);
    qm::GraphReader reader(in, file, options);
    Read read;
    qm::NamedGraph graph;
    while (reader.next(graph)) {
        read.names.push_back(graph.name);
        read.lists.push_back(listsOf(graph.graph));
        read.sizes.push_back(graph.graph.vertexCount);
        read.lines.push_back(graph.line);
    }
    read.missing = reader.missingEntries();
    return read;
}

std::string errorOf(const std::string& text, qm::ReadOptions options = {})
{
    try {
        readAll(text, options);
    } catch (const qm::GraphFileError& error) {
        return error.what();
    }
    return "no error";
}

TEST(FormatOfContent, FromTheFirstBytes)
{
    const struct {
        const char* name;
        std::string start;
        qm::GraphFormat format;
    } cases[] = {
        {"Nothing", "", qm::GraphFormat::Drg},
        {"Library", "2\nPath3 3\n2 0 1 3 0 2 0\n* 1\n", qm::GraphFormat::Drg},
        {"LibraryWithMark", "\xEF\xBB\xBF" "1\nA 1 0\n", qm::GraphFormat::Drg},
        {"LibraryOfNumberNamesWithLongLists", "1\n7 3\n2 3 0\n1 0\n1 0\n", qm::GraphFormat::Drg},
        {"Graph6", "Bg\nCs\n", qm::GraphFormat::Graph6},
        {"Graph6Header", ">>graph6<<Bg\n", qm::GraphFormat::Graph6},
        {"Sparse6", ":Bd\n", qm::GraphFormat::Sparse6},
        {"Sparse6Header", ">>sparse6<<:Bd\n", qm::GraphFormat::Sparse6},
        {"EdgeList", "1 2\n2 3\n\n1 2\n", qm::GraphFormat::Edges},
        {"EdgeListCommentFirst", "# trees\n0 1\n", qm::GraphFormat::Edges},
        {"EdgeListCutShort", "1 2\n2 3\n4 5", qm::GraphFormat::Edges},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(qm::formatOfContent(c.start), c.format);
    }
}

TEST(FormatOfContent, ExtensionsAndNames)
{
    EXPECT_EQ(qm::formatOfExtension("a/b.g6"), qm::GraphFormat::Graph6);
    EXPECT_EQ(qm::formatOfExtension("b.s6"), qm::GraphFormat::Sparse6);
    EXPECT_EQ(qm::formatOfExtension("b.el"), qm::GraphFormat::Edges);
    EXPECT_EQ(qm::formatOfExtension("b.txt"), qm::GraphFormat::Edges);
    EXPECT_EQ(qm::formatOfExtension("b.dot"), qm::GraphFormat::Dot);
    EXPECT_EQ(qm::formatOfExtension("b.drg"), qm::GraphFormat::Drg);
    EXPECT_EQ(qm::formatOfExtension("b"), std::nullopt);
    EXPECT_EQ(qm::formatOfExtension("b.G6"), std::nullopt);
    for (const auto format : {qm::GraphFormat::Drg, qm::GraphFormat::Graph6, qm::GraphFormat::Sparse6,
                              qm::GraphFormat::Edges, qm::GraphFormat::Dot})
        EXPECT_EQ(qm::formatNamed(qm::formatName(format)), format);
    EXPECT_EQ(qm::formatNamed("g6"), std::nullopt);
    // The extension wins over the content, and an asked-for format over both.
    EXPECT_EQ(qm::readFormat({}, "x.el", "Bg\n"), qm::GraphFormat::Edges);
    EXPECT_EQ(qm::readFormat({qm::GraphFormat::Graph6, 1}, "x.el", "1 2\n"), qm::GraphFormat::Graph6);
}

TEST(GraphReader, NautyLinesWithHeadersBlankLinesAndLineEnds)
{
    const Read read = readAll(">>graph6<<Bg\r\n\n:Bd  \n>>sparse6<<:Ccf\nCs", {qm::GraphFormat::Graph6, 1});
    EXPECT_EQ(read.lists, (std::vector<Adjacency>{{{2}, {1, 3}, {2}}, {{2}, {1, 3}, {2}}, {{2, 3, 4}, {1}, {1}, {1}},
                                                  {{2, 3, 4}, {1}, {1}, {1}}}));
    EXPECT_EQ(read.lines, (std::vector<std::int64_t>{1, 3, 4, 5}));
    EXPECT_EQ(read.names, std::vector<std::string>(4, ""));
}

TEST(GraphReader, EdgeListBlocksStartWhereTheirFirstEdgeIs)
{
    const Read read = readAll("# two trees\n\n1 2\n2 3\n\n\n# next\n1 2\n1 3 # last\n");
    EXPECT_EQ(read.lists, (std::vector<Adjacency>{{{2}, {1, 3}, {2}}, {{2, 3}, {1}, {1}}}));
    EXPECT_EQ(read.lines, (std::vector<std::int64_t>{3, 8}));
    EXPECT_EQ(readAll("0 1\n", {qm::GraphFormat::Edges, 0}).lists, (std::vector<Adjacency>{{{2}, {1}}}));
}

TEST(GraphReader, MalformedLinesNameFileAndLine)
{
    EXPECT_EQ(errorOf("Bg\nCs\nB!\n"), "in:3: '!' (code 33) at column 2 belongs to no graph6 or sparse6 line");
    EXPECT_EQ(errorOf("1 2\n\n1 x\n", {qm::GraphFormat::Edges, 1}), "in:3: 'x' is not a vertex number");
    EXPECT_EQ(errorOf("1 2\n2 3\n\n1 3000000000\n", {qm::GraphFormat::Edges, 1}),
              "in:4: the vertex number 3000000000 is too large");
    EXPECT_EQ(errorOf("1 2\n", {qm::GraphFormat::Dot, 1}), "in: DOT files are written, not read");
}

// Lines that run over the reader's blocks come whole, numbered right.
TEST(InputBuffer, LinesAcrossBlocks)
{
    const std::string text = "first line\r\nsecond, a longer line\n\nlast without end";
    std::istringstream in(text);
    qm::InputBuffer buffer(in, 4);
    EXPECT_EQ(buffer.unread(), "firs");
    std::vector<std::string> lines;
    while (const auto line = buffer.nextLine())
        lines.emplace_back(*line);
    EXPECT_EQ(lines, (std::vector<std::string>{"first line", "second, a longer line", "", "last without end"}));
    EXPECT_EQ(buffer.lineNumber(), 4);
}

// The library a reader gives graph by graph is the one the index and the
// loader give entry by entry, on the samples and on any text at all.
std::vector<std::string> libraryTexts()
{
    std::vector<std::string> texts;
    for (const auto& item : fs::directory_iterator(QM_SAMPLE_DATA_DIR))
        texts.push_back(readFile(item.path()));
    for (const auto& item : fs::directory_iterator(QM_TEST_DATA_DIR))
        texts.push_back(readFile(item.path()));
    texts.insert(texts.end(), {
                                  "",
                                  "3\nA 2 2 0 1 0*2 B 1 0 *x C 1 0",
                                  "2\nA* 2 2 0 1 0 * 5 B 2 2 0",
                                  "4\nA -3 * 1 B 99999999999 * 1 C 2 2 0 1 0",
                                  "3\nA 2 2 0 1 0 0 0 7 * 1 B 2 1 x 0 * 1 C 2",
                                  "2\n\xEF\xBB\xBF A 1 0",
                                  "\xEF\xBB\xBF" "5\rA 1\r0\r*\r2\rB 2\r2 0 1 0\r",
                                  "-4\nA 1 0",
                                  "1\nTwentyCharactersLong 1 0",
                              });
    std::mt19937 random(99);
    const std::string alphabet = "0123  \n*-xA";
    for (int k = 0; k < 1000; ++k) {
        std::string text = std::to_string(random() % 6) + "\n";
        const std::size_t length = random() % 60;
        for (std::size_t c = 0; c < length; ++c)
            text += alphabet[random() % alphabet.size()];
        texts.push_back(text);
    }
    return texts;
}

TEST(GraphReader, ReadsALibraryAsItsIndexAndLoaderDo)
{
    for (const std::string& text : libraryTexts()) {
        SCOPED_TRACE(text);
        RecordingInterface ui;
        std::istringstream indexStream(text);
        const qm::GraphLibrary library = qm::readLibraryIndex(indexStream, "in", ui);
        Read expected;
        for (const auto& entry : library.entries) {
            std::istringstream graphStream(text);
            const qm::Graph graph = qm::loadGraph(graphStream, entry.position, ui);
            expected.names.push_back(entry.name);
            expected.lists.push_back(listsOf(graph));
            expected.sizes.push_back(graph.vertexCount);
        }
        const Read read = readAll(text, {qm::GraphFormat::Drg, 1});
        EXPECT_EQ(read.names, expected.names);
        EXPECT_EQ(read.lists, expected.lists);
        EXPECT_EQ(read.sizes, expected.sizes);
        EXPECT_EQ(read.missing, library.count - static_cast<i32>(library.entries.size()));
    }
}

TEST(GraphReader, LibraryEntriesStartOnTheLineOfTheirName)
{
    const Read read = readAll("3\nPath3 3\n2 0 1 3 0 2 0\n* 1\n\nStar4\n4 2 3 4 0 1 0 1 0 1 0\n* 2 A 1 0\n*\n");
    EXPECT_EQ(read.names, (std::vector<std::string>{"Path3", "Star4", "A"}));
    EXPECT_EQ(read.lines, (std::vector<std::int64_t>{2, 6, 8}));
}

} // namespace
