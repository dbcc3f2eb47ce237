/*
 * Checks how one graph is read from a library into the record qm::Graph, and how that record is
 * emptied again. The table hands a text and an entry number to graphOf and compares the vertex
 * count, the packed neighbour lists and the progress. Further tests call qm::loadGraph directly
 * with a position or stream that yields nothing. The release tests fill a record by hand with data
 * that loading does not produce, then check what each release function clears or keeps.
 */
#include "core_support.h"

using namespace core_test;

namespace {

// entry counts from 1. vertexCount is the size the file claims and can be larger than the number
// of lists that foStart describes.
struct LoadCase {
    const char* label;
    std::string text;
    i32 entry;
    i32 vertexCount;
    std::vector<i32> foStart; // of the lists read; its size - 1 is listsRead
    std::vector<i32> foEntries;
};

// In the row with neighbours above n or below 0, n is 3 and the lists keep 2, then 1 and 3, then
// 2; their ends 1, 3 and 4 follow the leading 0 in foStart. When the file ends inside a list, as
// in "2 0 1 3", only the list closed by its 0 remains and the pending 1 and 3 are dropped. Garbage
// and overflowing numbers end the reading in the same way, while a neighbour that is merely out of
// range is skipped and its list goes on.
const LoadCase loadCases[] = {
    {"worked example graph 1", twoGraphs, 1, 3, {0, 1, 3, 4}, {2, 1, 3, 2}},
    {"worked example graph 2", twoGraphs, 2, 4, {0, 3, 4, 5, 6}, {2, 3, 4, 1, 1, 1}},
    {"last graph followed by a final star", twoGraphs + "*\n", 2, 4, {0, 3, 4, 5, 6}, {2, 3, 4, 1, 1, 1}},
    {"one vertex, a single 0", "1\nP 1\n0\n", 1, 1, {0, 0}, {}},
    {"one vertex naming itself", "1\nP 1\n1 0\n", 1, 1, {0, 1}, {1}},
    {"extra zeros are never read", "2\nA 2\n2 0 1 0 0 0 0\n* 1\nB 1\n5 0\n", 1, 2, {0, 1, 2}, {2, 1}},
    {"graph after extra zeros", "2\nA 2\n2 0 1 0 0 0 0\n* 1\nB 1\n5 0\n", 2, 1, {0, 0}, {}},
    {"neighbours above n or below 0 ignored", "1\nA 3\n2 9 0 -1 1 -2147483648 3 0 2 2147483647 0\n", 1, 3,
     {0, 1, 3, 4}, {2, 1, 3, 2}},
    {"repeated neighbour kept as read", "1\nA 2\n2 2 0 1 0\n", 1, 2, {0, 2, 3}, {2, 2, 1}},
    {"lists stop at the next separator", "2\nA 3\n2 0 1 0\n* 1\nB 1\n0\n", 1, 3, {0, 1, 2}, {2, 1}},
    {"file ends inside a list: open list dropped", "1\nA 3\n2 0 1 3", 1, 3, {0, 1}, {2}},
    {"file ends right after the size", "1\nA 3\n", 1, 3, {0}, {}},
    {"one vertex without its 0", "1\nA 1", 1, 1, {0}, {}},
    {"garbage inside the lists stops reading", "1\nA 3\n2 0 x 1 3 0 2 0\n", 1, 3, {0, 1}, {2}},
    {"digits glued to garbage", "1\nA 2\n2 0 1q 0\n", 1, 2, {0, 1}, {2}},
    {"neighbour overflowing 32 bits stops reading", "1\nA 2\n2 0 99999999999 1 0\n", 1, 2, {0, 1}, {2}},
    {"size 0", "1\nA 0\n1 0\n", 1, 0, {0}, {}},
    {"negative size gives 0 vertices", "1\nA -5\n0 0 0 0 0\n", 1, 0, {0}, {}},
    {"size not an integer", "1\nA x\n0\n", 1, 0, {0}, {}},
    {"size missing", "1\nA", 1, 0, {0}, {}},
    {"size overflowing 32 bits", "1\nA 99999999999\n0\n", 1, 0, {0}, {}},
    {"huge size with two short lists", "1\nBig 2000000000\n2 0 1 0\n", 1, 2000000000, {0, 1, 2}, {2, 1}},
    {"huge size, far neighbour kept", "1\nBig 2000000000\n1999999999 0\n", 1, 2000000000, {0, 1}, {1999999999}},
    {"CR LF line ends", "1\r\nA 2\r\n2 0\r\n1 0\r\n", 1, 2, {0, 1, 2}, {2, 1}},
};

// Names the suite for the table; it needs no set-up, since each case makes its own text, interface
// and graph.
class LoadGraphCases : public ::testing::TestWithParam<LoadCase> {};

TEST_P(LoadGraphCases, RecordAsRead)
{
    const LoadCase& c = GetParam();
    RecordingInterface ui;
    const qm::Graph graph = graphOf(c.text, c.entry, ui);
    EXPECT_EQ(graph.vertexCount, c.vertexCount);
    EXPECT_EQ(graph.foStart, c.foStart);
    EXPECT_EQ(graph.foEntries, c.foEntries);
    // foStart holds its leading 0 even for a graph without vertices, so the subtraction gives 0
    // there and not -1.
    EXPECT_EQ(graph.listsRead(), static_cast<i32>(c.foStart.size()) - 1);
    // Loading only records the lists. Degrees, levels, heights, root and shape stay at their empty
    // values, so code that needs them cannot rely on a load alone.
    for (const qm::Vertex& v : graph.vertices) {
        EXPECT_EQ(v.level, 0);
        EXPECT_EQ(v.height, 0);
        EXPECT_EQ(v.degree, 0);
    }
    EXPECT_EQ(graph.edgeCount, 0);
    EXPECT_EQ(graph.componentCount, 0);
    EXPECT_EQ(graph.root, 0);
    EXPECT_EQ(graph.shape, qm::TreeShape::None);
    EXPECT_TRUE(graph.levels.empty());
    // The maximum follows the claimed size and the steps follow the closed lists: the huge graph
    // with two short lists sets 2000000000 and takes 2 steps.
    EXPECT_EQ(ui.progressMaximum, c.vertexCount);
    EXPECT_EQ(ui.stepsTaken, graph.listsRead());
    EXPECT_TRUE(ui.messages.empty());
    // Memory follows the file, not the size token.
    EXPECT_LE(graph.foStart.capacity() + graph.vertices.capacity() + graph.foEntries.capacity(),
              3 * (c.text.size() + 1));
}

INSTANTIATE_TEST_SUITE_P(Cases, LoadGraphCases, ::testing::ValuesIn(loadCases), [](const auto& info) {
    std::string name;
    // Replaces what GoogleTest does not accept in a case name; labels have to stay distinct after
    // that.
    for (const char* p = info.param.label; *p != '\0'; ++p)
        name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

TEST(LoadGraph, NoPositionReadsNothing)
{
    RecordingInterface ui;
    std::istringstream in(twoGraphs);
    // An absent position is not the same as position 0, which would be the start of the text.
    const qm::Graph graph = qm::loadGraph(in, std::nullopt, ui);
    EXPECT_EQ(graph.vertexCount, 0);
    EXPECT_EQ(graph.listsRead(), 0);
    EXPECT_EQ(ui.stepsTaken, 0);
}

TEST(LoadGraph, PositionBeyondTheEndReadsNothing)
{
    RecordingInterface ui;
    std::istringstream in(twoGraphs);
    // The offset is far behind the last byte of twoGraphs, so nothing can be read there.
    const qm::Graph graph = qm::loadGraph(in, std::int64_t{10000}, ui);
    EXPECT_EQ(graph.vertexCount, 0);
}

// A read that yields nothing still sets the progress maximum, to 0.
TEST(LoadGraph, ReadingNothingGivesNoVerticesAndAMaximumOfZero)
{
    struct Case {
        const char* label;
        std::optional<std::int64_t> position;
        bool streamFailed;
    };
    // The last row has a valid position, so only the failed stream can keep it from reading.
    const Case cases[] = {
        {"no position", std::nullopt, false},
        {"position beyond the end", std::int64_t{10000}, false},
        {"file that could not be opened", offsetAfter(twoGraphs, "Path3"), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RecordingInterface ui;
        // A value other than 0 beforehand shows that the call itself sets the maximum and does not
        // just leave the initial one.
        ui.progressMaximum = 7;
        std::istringstream in(twoGraphs);
        // An ifstream whose open fails has this same bit set.
        if (c.streamFailed)
            in.setstate(std::ios::failbit);
        const qm::Graph graph = qm::loadGraph(in, c.position, ui);
        EXPECT_EQ(graph.vertexCount, 0);
        EXPECT_EQ(graph.listsRead(), 0);
        EXPECT_EQ(ui.progressMaximum, 0);
        EXPECT_EQ(ui.stepsTaken, 0);
    }
}

TEST(LoadGraph, EntryOutOfRangeOrFileGoneReadsNothing)
{
    qm::GraphLibrary library = indexOf(twoGraphs);
    // The index is a good one, taken from the text; only now does its path lead nowhere. Entry 1
    // thus fails because of the file, while 0 and 3 are also outside the two entries.
    library.path = "no such library.drg";
    for (i32 chosen : {0, 1, 3}) {
        SCOPED_TRACE(chosen);
        RecordingInterface ui;
        ui.progressMaximum = 7;
        const qm::Graph graph = qm::loadGraph(library, chosen, ui);
        EXPECT_EQ(graph.vertexCount, 0);
        EXPECT_EQ(ui.progressMaximum, 0);
    }
}

TEST(LoadGraph, EveryEntryOfTheIndexLoadsItsOwnGraph)
{
    // The separator integers look like sizes: only the stored positions tell
    // the graphs apart.
    const std::string text = "3\nA 1\n0\n* 2\nB 2\n2 0 1 0\n* 3\nC 3\n2 0 1 3 0 2 0\n";
    // Graph number k has k vertices, so the entry number is itself the expected size and a load
    // from the wrong place shows at once.
    for (i32 entry = 1; entry <= 3; ++entry) {
        SCOPED_TRACE(entry);
        const qm::Graph graph = graphOf(text, entry);
        EXPECT_EQ(graph.vertexCount, entry);
        EXPECT_EQ(graph.listsRead(), entry);
    }
}

TEST(GraphRecord, ReleaseEmptiesTheRecordAndIsHarmlessTwice)
{
    qm::Graph graph = graphOf(twoGraphs, 2);
    // Loading leaves these fields empty, so they are filled here to make their reset visible. They
    // fit Star4: vertex 1 is the root and the leaves 2, 3 and 4 form the widest level.
    graph.root = 1;
    graph.shape = qm::TreeShape::Star;
    graph.levels = {{1}, {2, 3, 4}};
    graph.levelLeaves = {{}, {2, 3, 4}};
    graph.maxLevelWidth = 3;
    graph.leafLists.resize(3);
    graph.leafLists[0].candidates = {1, 2};
    // The second round releases a record that is already empty.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        qm::releaseGraph(graph);
        EXPECT_EQ(graph.vertexCount, 0);
        EXPECT_EQ(graph.listsRead(), 0);
        // A released record keeps the single 0 rather than an empty vector, which is what lets
        // listsRead give 0.
        EXPECT_EQ(graph.foStart, std::vector<i32>{0});
        EXPECT_TRUE(graph.foEntries.empty());
        EXPECT_EQ(graph.root, 0);
        EXPECT_EQ(graph.shape, qm::TreeShape::None);
        EXPECT_TRUE(graph.levels.empty());
        EXPECT_TRUE(graph.levelLeaves.empty());
        EXPECT_TRUE(graph.leafLists.empty());
        EXPECT_EQ(graph.maxLevelWidth, 0);
    }
}

// Unlike releaseGraph, which sets the width back to 0, releaseLevels drops the levels and leaves
// their width readable.
TEST(GraphRecord, ReleaseLevelsKeepsTheWidth)
{
    qm::Graph graph = graphOf(twoGraphs, 2);
    graph.levels = {{1}, {2, 3, 4}};
    graph.maxLevelWidth = 3;
    qm::releaseLevels(graph);
    EXPECT_TRUE(graph.levels.empty());
    EXPECT_EQ(graph.maxLevelWidth, 3);
    qm::releaseLevels(graph);
    EXPECT_TRUE(graph.levels.empty());
}

TEST(GraphRecord, ShapeNames)
{
    EXPECT_EQ(qm::shapeName(qm::TreeShape::Point), "Point");
    EXPECT_EQ(qm::shapeName(qm::TreeShape::Chain), "Chain");
    EXPECT_EQ(qm::shapeName(qm::TreeShape::Star), "Star");
    EXPECT_EQ(qm::shapeName(qm::TreeShape::Tree), "Tree");
    // A graph without a shape has an empty name, not a word such as "None".
    EXPECT_EQ(qm::shapeName(qm::TreeShape::None), "");
}

} // namespace
