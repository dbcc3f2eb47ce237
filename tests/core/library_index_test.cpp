/*
 * Checks how the text of a library becomes an index of names, sizes and positions, and how those
 * positions lead back to the graphs. Most tests hand a text to indexOf and compare the library it
 * returns, while a RecordingInterface keeps the progress and the messages. The random test writes
 * its own libraries and also reads their graphs back through graphOf. The last tests use real
 * paths with qm::readLibraryIndex, qm::libraryOpenError and qm::loadGraph. In all of them the
 * count is what the file claims, and the entries are what was found in it.
 */
#include "core_support.h"

#include <cctype>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <random>

using namespace core_test;

namespace {

TEST(LibraryIndex, WorkedExampleNamesSizesAndPositions)
{
    RecordingInterface ui;
    const qm::GraphLibrary library = indexOf(twoGraphs, ui);
    ASSERT_EQ(library.count, 2);
    ASSERT_EQ(library.entries.size(), 2u);
    EXPECT_EQ(library.entries[0].name, "Path3");
    EXPECT_EQ(library.entries[0].size, 3);
    // A position lies just behind the name, so the size is the next token for whoever reads from
    // there.
    EXPECT_EQ(library.entries[0].position, offsetAfter(twoGraphs, "Path3"));
    EXPECT_EQ(library.entries[1].name, "Star4");
    EXPECT_EQ(library.entries[1].size, 4);
    EXPECT_EQ(library.entries[1].position, offsetAfter(twoGraphs, "Star4"));
    // Entry numbers start at 1, so 0 means that no graph has been chosen yet.
    EXPECT_EQ(library.chosen, 0);
    EXPECT_EQ(library.path, "test.drg");
    EXPECT_EQ(ui.progressMaximum, 2);
    EXPECT_EQ(ui.stepsTaken, 2);
    EXPECT_TRUE(ui.messages.empty());
}

// One text and the index it must give. names and sizes run in parallel: the test walks names and
// takes the size at the same place, so both lists need the same length.
struct IndexCase {
    const char* label;
    std::string text;
    std::vector<std::string> names;
    std::vector<i32> sizes;
    i32 count; // kept as read, whatever the file holds; also the progress maximum
};

// The first 19 letters of name26 are exactly name19, so a cut name can be compared with name19.
// Both strings stand before indexCases because objects of one source file are built in the order
// of their definition, and the table copies them.
const std::string name19 = "ABCDEFGHIJKLMNOPQRS";
const std::string name26 = "ABCDEFGHIJKLMNOPQRSTUVWXYZ";

// The count and the number of entries differ on purpose in many rows. In "no separator before the
// second graph" the count stays 2, but after A the next graph is looked for behind a star, and
// none comes, so only A is found. In "size not an integer stops the index" A is still entered,
// with size 0, and B is never reached although its separator is in order. A count that is negative
// or does not fit 32 bits becomes 0.
const IndexCase indexCases[] = {
    {"empty file", "", {}, {}, 0},
    {"count zero", "0\nA 1\n0\n", {}, {}, 0},
    {"count not an integer", "two\nA 1\n0\n", {}, {}, 0},
    {"negative count gives no entries", "-3\nA 1\n0\n", {}, {}, 0},
    {"count overflowing 32 bits", "99999999999\nA 1\n0\n", {}, {}, 0},
    {"count beyond the file is kept, the entries are those read", "5" + twoGraphs.substr(1), {"Path3", "Star4"},
     {3, 4}, 5},
    {"huge count in a short file", "2000000000\nA 1\n0\n*1\nB 2\n2 0 1 0\n*\n", {"A", "B"}, {1, 2}, 2000000000},
    {"count below the file ignores the rest", "1" + twoGraphs.substr(1), {"Path3"}, {3}, 1},
    {"final star present", twoGraphs + "*\n", {"Path3", "Star4"}, {3, 4}, 2},
    {"separator integer of any value", "3\nA 1 0\n* -77\nB 1 0\n* 2147483647 C 1 0", {"A", "B", "C"}, {1, 1, 1}, 3},
    {"separator glued to its integer", "2\nA 1 0 *9 B 1 0", {"A", "B"}, {1, 1}, 2},
    {"FO lists skipped whatever they hold", "2\nA 3 x 7 -1 q\n* 1\nB 1 0", {"A", "B"}, {3, 1}, 2},
    {"extra zeros before the separator", "2\nA 1 0 0 0 0\n* 1\nB 1 0", {"A", "B"}, {1, 1}, 2},
    {"tabs and blank lines are white space", "2\t\n\nA\t1\t0\n\n*\t1\tB 1\n0", {"A", "B"}, {1, 1}, 2},
    {"CR LF line ends", "2\r\nPath3 3\r\n2 0 1 3 0 2 0\r\n* 1\r\nStar4 4\r\n2 3 4 0 1 0 1 0 1 0\r\n",
     {"Path3", "Star4"}, {3, 4}, 2},
    {"no separator before the second graph", "2\nA 1\n0\nB 1\n0\n", {"A"}, {1}, 2},
    {"separator without its integer", "2\nA 1 0\n*\nB 1 0\n", {"A"}, {1}, 2},
    {"file ends after a separator", "2\nA 1 0\n* 1\n", {"A"}, {1}, 2},
    {"file ends after a name: size 0", "2\nA 1 0\n* 1\nB", {"A", "B"}, {1, 0}, 2},
    {"size not an integer stops the index", "2\nA x 0\n* 1\nB 1 0", {"A"}, {0}, 2},
    {"negative size is kept in the index", "1\nA -4\n0\n", {"A"}, {-4}, 1},
    {"name of exactly 19 characters kept whole", "1\n" + name19 + " 1\n0\n", {name19}, {1}, 1},
    {"name longer than 19 characters cut to 19", "2\n" + name26 + " 1\n0\n* 1\nB 1 0", {name19, "B"}, {1, 1}, 2},
};

// Adds nothing to its base; it gives the table a suite name of its own, which TEST_P and
// INSTANTIATE_TEST_SUITE_P below must both use.
class LibraryIndexCases : public ::testing::TestWithParam<IndexCase> {};

TEST_P(LibraryIndexCases, EntriesAndProgress)
{
    const IndexCase& c = GetParam();
    RecordingInterface ui;
    const qm::GraphLibrary library = indexOf(c.text, ui);
    EXPECT_EQ(library.count, c.count);
    // Fatal on purpose: the loop reads library.entries by the places of names, and a shorter index
    // would be read past its end.
    ASSERT_EQ(library.entries.size(), c.names.size());
    for (std::size_t k = 0; k < c.names.size(); ++k) {
        SCOPED_TRACE(k + 1);
        EXPECT_EQ(library.entries[k].name, c.names[k]);
        EXPECT_EQ(library.entries[k].size, c.sizes[k]);
        // Even an entry with size 0 or a negative size has a position; only its size tells that
        // there is nothing to load.
        EXPECT_TRUE(library.entries[k].position.has_value());
    }
    // The maximum comes from the count and the steps from the entries. For a count of 5 over two
    // graphs the maximum is 5 and only 2 steps are taken.
    EXPECT_EQ(ui.progressMaximum, c.count);
    EXPECT_EQ(ui.stepsTaken, static_cast<int>(c.names.size()));
    EXPECT_TRUE(ui.messages.empty());
    // Memory follows the file, not the count token.
    EXPECT_LE(library.entries.capacity(), c.text.size() + 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, LibraryIndexCases, ::testing::ValuesIn(indexCases),
                         [](const auto& info) {
                             // GoogleTest takes only letters, digits and underscores in a case
                             // name, so other characters become underscores: "CR LF line ends"
                             // turns into CR_LF_line_ends. Two labels that differ only in such
                             // characters would collide. The cast keeps a negative char from
                             // reaching isalnum, where it would be undefined.
                             std::string name;
                             for (const char* p = info.param.label; *p != '\0'; ++p)
                                 name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
                             return name;
                         });

TEST(LibraryIndex, PositionFollowsTheWholeOfALongName)
{
    // The count line takes 2 bytes and the name 26, so the position must be 28. A position behind
    // the 19 letters kept would leave TUVWXYZ to be read in place of the size 7.
    const std::string text = "1\n" + name26 + " 7\n";
    const qm::GraphLibrary library = indexOf(text);
    ASSERT_EQ(library.count, 1);
    EXPECT_EQ(library.entries[0].position, offsetAfter(text, name26));
    EXPECT_EQ(library.entries[0].size, 7);
}

TEST(LibraryIndex, HundredByteFileClaimingTwoBillionGraphs)
{
    // The count line has 11 bytes and each graph 10, so the loop stops after nine graphs at 101
    // bytes; the erased separator brings the text down to 97. An index that reserved room for the
    // claimed count would need billions of entries for it.
    std::string text = "2000000000\n";
    while (text.size() < 100)
        text += "* 1 G 1 0\n";
    text.erase(text.find('*'), 4); // the first graph has no separator
    const qm::GraphLibrary library = indexOf(text);
    EXPECT_EQ(library.count, 2'000'000'000);
    EXPECT_GE(library.entries.size(), 9u);
    EXPECT_LE(library.entries.size(), 10u);
    for (const auto& entry : library.entries)
        EXPECT_EQ(entry.name, "G");
}

TEST(LibraryIndex, ReleaseLeavesTheSlotEmpty)
{
    qm::GraphLibrary library = indexOf(twoGraphs);
    // Set by hand because indexing leaves it at 0, and the reset could not be seen otherwise.
    library.chosen = 2;
    // The second pass releases a library that is already empty and must find the same state.
    for (int time = 1; time <= 2; ++time) {
        SCOPED_TRACE(time);
        qm::releaseLibrary(library);
        EXPECT_EQ(library.count, 0);
        EXPECT_EQ(library.chosen, 0);
        EXPECT_TRUE(library.entries.empty());
        EXPECT_TRUE(library.path.empty());
    }
}

// Random libraries written with varied white space, separator integers,
// extra zeros, out-of-range neighbours and long names read back as written.
TEST(LibraryIndex, RandomLibrariesReadBackAsWritten)
{
    // The fixed seed repeats the same libraries on each run with the same standard library, so a
    // failing round can be reproduced.
    std::mt19937 random(5150);
    // Both bounds are included, which is why indexes below go up to the size less one.
    auto pick = [&](int low, int high) { return std::uniform_int_distribution<int>(low, high)(random); };
    const std::string blanks[] = {" ", "  ", "\t", "\n", "\r\n", " \n\n"};
    const std::string nameCharacters = "ABCxyz0189_-*#.";
    for (int round = 0; round < 300; ++round) {
        const int count = pick(1, 6);
        std::vector<std::string> names;
        std::vector<std::vector<std::vector<i32>>> graphs; // kept runs of each graph
        std::string text = std::to_string(count);
        // The upper bound 5 is the last index of blanks and has to follow that array when strings
        // are added or removed.
        auto blank = [&] { text += blanks[pick(0, 5)]; };
        for (int k = 1; k <= count; ++k) {
            blank();
            if (k >= 2) {
                text += '*';
                // The star and its integer may touch or be apart, so both "*9" and "* 9" occur.
                if (pick(0, 1))
                    blank();
                text += std::to_string(pick(-50, 50));
                blank();
            }
            std::string name;
            // Lengths from 1 to 25 fall on both sides of the 19 characters that an index keeps.
            for (int c = pick(1, 25); c > 0; --c)
                name += nameCharacters[static_cast<std::size_t>(pick(0, static_cast<int>(nameCharacters.size()) - 1))];
            // A star or a minus sign may stand inside a name but not at its start, where a star
            // would look like a separator. A leading digit is left as it is.
            if (name[0] == '-' || name[0] == '*')
                name[0] = 'N';
            names.push_back(name);
            text += name;
            blank();
            const int n = pick(0, 6);
            text += std::to_string(n);
            // One run for each vertex; with n at 0 the graph has no lists and only its size is
            // written.
            std::vector<std::vector<i32>> runs(static_cast<std::size_t>(n));
            for (auto& run : runs) {
                for (int e = pick(0, 4); e > 0; --e) {
                    // For n = 3 this draws from -2 to 5. The values -2, -1, 4 and 5 go into the
                    // text but not into the expected run, since a reader has to drop them. A 0 is
                    // not written here because it would close the list early and shift the lists
                    // after it.
                    const int a = pick(-2, n + 2);
                    if (a == 0)
                        continue;
                    blank();
                    text += std::to_string(a);
                    if (a >= 1 && a <= n)
                        run.push_back(a);
                }
                blank();
                // Written for an empty run too: the 0 is what makes it a list.
                text += '0';
            }
            // The comparison counts as 0 or 1, so about three graphs in four get no extra zeros
            // and the others get up to two.
            for (int extra = pick(0, 2) * (pick(0, 3) == 0); extra > 0; --extra) {
                blank();
                text += '0';
            }
            graphs.push_back(runs);
        }
        if (pick(0, 1)) {
            blank();
            text += '*';
        }
        // The whole text goes into the trace, so a failure shows the library that caused it.
        SCOPED_TRACE(text);

        const qm::GraphLibrary library = indexOf(text);
        ASSERT_EQ(library.count, count);
        for (int k = 1; k <= count; ++k) {
            SCOPED_TRACE(k);
            const auto& entry = library.entries[static_cast<std::size_t>(k - 1)];
            const auto& runs = graphs[static_cast<std::size_t>(k - 1)];
            // substr leaves a name within the limit unchanged and cuts a longer one, as the index
            // does.
            EXPECT_EQ(entry.name, names[static_cast<std::size_t>(k - 1)].substr(0, qm::maxNameLength));
            EXPECT_EQ(entry.size, static_cast<i32>(runs.size()));
            const qm::Graph graph = graphOf(text, k);
            ASSERT_EQ(graph.vertexCount, static_cast<i32>(runs.size()));
            // Fatal, so that run(v) is never asked for a list that was not read.
            ASSERT_EQ(graph.listsRead(), graph.vertexCount);
            for (i32 v = 1; v <= graph.vertexCount; ++v) {
                // Vertices count from 1 while the expected runs count from 0, hence v - 1.
                const auto run = graph.run(v);
                EXPECT_EQ(std::vector<i32>(run.begin(), run.end()), runs[static_cast<std::size_t>(v - 1)]) << v;
            }
        }
    }
}

// Files on disk: what only a real path can show.

const std::string dataDir = QM_TEST_DATA_DIR;

TEST(LibraryFile, MissingFileGivesAnEmptyLibrary)
{
    const std::string path = dataDir + "/no_such_library.drg";
    RecordingInterface ui;
    const qm::GraphLibrary library = qm::readLibraryIndex(path, ui);
    EXPECT_EQ(library.count, 0);
    EXPECT_TRUE(library.entries.empty());
    // The path is kept although nothing was read.
    EXPECT_EQ(library.path, path);
    EXPECT_EQ(ui.stepsTaken, 0);
    // Compared with strerror rather than fixed words, because the wording belongs to the platform.
    EXPECT_EQ(qm::libraryOpenError(path), std::strerror(ENOENT));
    EXPECT_FALSE(std::filesystem::exists(path)) << "reading must never create the file";
}

TEST(LibraryFile, DirectoryGivesAnEmptyLibrary)
{
    RecordingInterface ui;
    const qm::GraphLibrary library = qm::readLibraryIndex(dataDir, ui);
    EXPECT_EQ(library.count, 0);
    // On POSIX systems a directory can be opened for reading, and only the read fails with EISDIR,
    // so a successful open does not yet prove a usable library.
    EXPECT_EQ(qm::libraryOpenError(dataDir), std::strerror(EISDIR));
    const qm::Graph graph = qm::loadGraph(library, 1, ui);
    EXPECT_EQ(graph.vertexCount, 0);
}

TEST(LibraryFile, GraphFromAFileThatBecameADirectory)
{
    qm::GraphLibrary library;
    library.path = dataDir;
    // Built by hand with a valid entry number and a position, so that the path alone stops the
    // load. The size 3 held in the index must not turn into a vertex count.
    library.entries = {{"A", std::int64_t{0}, 3}};
    library.count = 1;
    RecordingInterface ui;
    const qm::Graph graph = qm::loadGraph(library, 1, ui);
    EXPECT_EQ(graph.vertexCount, 0);
    EXPECT_EQ(graph.listsRead(), 0);
}

TEST(LibraryFile, LoadsAChosenGraphFromTheFile)
{
    const std::string path = dataDir + "/two_graphs_crlf.drg";
    ASSERT_EQ(qm::libraryOpenError(path), "");
    RecordingInterface ui;
    const qm::GraphLibrary library = qm::readLibraryIndex(path, ui);
    ASSERT_EQ(library.count, 2);
    EXPECT_EQ(library.entries[0].name, "Path3");
    EXPECT_EQ(library.entries[1].name, "Star4");

    // The second graph is loaded before the first, so each load has to find its place from the
    // stored position and not from where the last one ended.
    const qm::Graph star = qm::loadGraph(library, 2, ui);
    EXPECT_EQ(star.vertexCount, 4);
    // The list of vertex v lies in foEntries from foStart[v - 1] up to, but not including,
    // foStart[v]. Vertex 1 has places 0 to 2, holding 2, 3 and 4, and each other vertex has one
    // place, holding 1.
    EXPECT_EQ(star.foStart, (std::vector<i32>{0, 3, 4, 5, 6}));
    EXPECT_EQ(star.foEntries, (std::vector<i32>{2, 3, 4, 1, 1, 1}));
    const qm::Graph path3 = qm::loadGraph(library, 1, ui);
    EXPECT_EQ(path3.foEntries, (std::vector<i32>{2, 1, 3, 2}));
}

TEST(LibraryFile, EntryNumbersOutsideTheLibraryLoadNothing)
{
    RecordingInterface indexUi;
    const qm::GraphLibrary library = qm::readLibraryIndex(dataDir + "/two_graphs_crlf.drg", indexUi);
    ASSERT_EQ(library.count, 2);
    // The valid numbers are 1 and 2; these lie below and just above them.
    for (i32 chosen : {0, -1, 3}) {
        SCOPED_TRACE(chosen);
        RecordingInterface ui;
        const qm::Graph graph = qm::loadGraph(library, chosen, ui);
        EXPECT_EQ(graph.vertexCount, 0);
        EXPECT_EQ(graph.listsRead(), 0);
    }
}

} // namespace
