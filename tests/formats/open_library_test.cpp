// Libraries of every format, from files, pipes and standard input, opened
// into a slot and chosen from as a library file is.
#include "commands/slots.h"
#include "core/graph_file_error.h"
#include "core/open_library.h"
#include "formats_support.h"
#include "recording_interface.h"

#include <cerrno>
#include <cstring>

#include <sys/stat.h>
#include <thread>

namespace {

using namespace formats_test;

// Vertices are numbered from 1 here whatever the source's numbering, and lists are ascending to
// match the sorted lists they are compared with.
const Adjacency path3 = {{2}, {1, 3}, {2}};
const Adjacency star4 = {{2, 3, 4}, {1}, {1}, {1}};

// The vectors run in parallel: index k holds what entry k + 1 of the library gave.
struct Opened {
    std::vector<std::string> names;
    std::vector<i32> sizes;
    std::vector<Adjacency> lists; // sorted
    std::vector<qm::ChooseOutcome> outcomes;
};

// Opens the library into slot 1 and chooses every entry.
Opened openAndChoose(const std::string& path, const qm::OpenOptions& options)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    // With options, openLibraryInto returns the reason of a failure, and an empty string means it
    // opened. EXPECT rather than ASSERT is needed because a fatal assertion cannot leave a
    // function that returns a value.
    EXPECT_EQ(qm::openLibraryInto(workspace, 1, path, options, ui), "");
    Opened opened;
    const qm::GraphLibrary& library = workspace.library(1);
    EXPECT_EQ(library.count, static_cast<i32>(library.entries.size()));
    // Entries are chosen by numbers from 1, while the vector holding them counts from 0.
    for (i32 entry = 1; entry <= library.count; ++entry) {
        opened.names.push_back(library.entries[static_cast<std::size_t>(entry - 1)].name);
        opened.sizes.push_back(library.entries[static_cast<std::size_t>(entry - 1)].size);
        opened.outcomes.push_back(qm::chooseGraph(workspace, 1, entry, ui));
        // Each choice goes into the same slot, so the lists are taken before the next choice
        // replaces the graph.
        opened.lists.push_back(sortedListsOf(workspace.graph(1)));
    }
    return opened;
}

class OpenLibrary : public FolderTest {};

TEST_F(OpenLibrary, EveryFormatGivesTheSameLibrary)
{
    // The cases vary how the format is found as well as the text: by extension, with a header,
    // with no extension and CRLF line ends, and by an explicit format where the extension says
    // nothing. In edge lists a blank line starts the next graph, and the last line may lack its
    // newline. trees.txt numbers from 0, given by the second option, so "0 1" must come out as the
    // edge 1-2.
    const struct {
        const char* file;
        std::string text;
        qm::OpenOptions options;
    } cases[] = {
        {"trees.g6", "Bg\nCs\n", {}},
        {"trees.s6", ">>sparse6<<:Bd\n:Ccf\n", {}},
        {"trees.el", "1 2\n2 3\n\n1 2\n1 3\n1 4\n", {}},
        {"trees.txt", "# from 0\n0 1\n1 2\n\n0 1\n0 2\n0 3\n", {{std::nullopt, 0}}},
        {"trees", "Bg\r\nCs\r\n", {}},
        {"trees.data", "1 2\n2 3\n\n1 2\n1 3\n1 4", {{qm::GraphFormat::Edges, 1}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(at(c.file), c.text);
        const Opened opened = openAndChoose(at(c.file), c.options);
        EXPECT_EQ(opened.names, (std::vector<std::string>{"G1", "G2"}));
        EXPECT_EQ(opened.sizes, (std::vector<i32>{3, 4}));
        EXPECT_EQ(opened.lists, (std::vector<Adjacency>{path3, star4}));
        EXPECT_EQ(opened.outcomes, std::vector<qm::ChooseOutcome>(2, qm::ChooseOutcome::Accepted));
    }
}

// A library from anywhere but a regular file is read once, into memory; the
// slot then chooses from what it read, whatever happens to the source.
TEST_F(OpenLibrary, AReadLibraryNoLongerNeedsItsSource)
{
    // In the library's own format a 0 closes each neighbour list: "2 0 1 3 0 2 0" gives vertex 1
    // the list 2, vertex 2 the list 1 3 and vertex 3 the list 2.
    const std::string text = "2\nPath3 3\n2 0 1 3 0 2 0\n* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n";
    std::istringstream in(text);
    qm::OpenOptions options;
    options.streams = true;
    options.standardInput = &in;
    // The stream is used up by the first open, so the second can succeed only through this cache,
    // which both calls share by way of the options.
    qm::StreamCache cache;
    options.cache = &cache;
    qm::Workspace workspace;
    RecordingInterface ui;
    ASSERT_EQ(qm::openLibraryInto(workspace, 1, "-", options, ui), "");
    // Standard input is read once; the second slot gets the same bytes.
    ASSERT_EQ(qm::openLibraryInto(workspace, 2, "-", options, ui), "");
    EXPECT_EQ(workspace.library(1).text->bytes, workspace.library(2).text->bytes);
    EXPECT_EQ(workspace.library(2).entries.size(), 2u);
    // By now the input is drained, so this choice has to come from the bytes held in memory.
    EXPECT_EQ(qm::chooseGraph(workspace, 2, 2, ui), qm::ChooseOutcome::Accepted);
    EXPECT_EQ(sortedListsOf(workspace.graph(2)), star4);
    EXPECT_EQ(workspace.library(1).path, "-");
}

TEST_F(OpenLibrary, APipeIsReadWhenStreamsAreAllowed)
{
    const std::string pipe = at("pipe.g6");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    // Opening a FIFO for writing blocks until a reader opens it, so the writer needs a thread of
    // its own; on this thread it would wait forever for the open below.
    std::thread writer([&] { std::ofstream(pipe) << "Bg\nCs\n"; });
    qm::OpenOptions options;
    options.streams = true;
    const Opened opened = openAndChoose(pipe, options);
    // The writer is done after the join, so the pipe has no writer left when it is opened again
    // below.
    writer.join();
    EXPECT_EQ(opened.lists, (std::vector<Adjacency>{path3, star4}));

    // Without streams nothing waits for a writer: an empty library.
    qm::Workspace workspace;
    RecordingInterface ui;
    // This overload takes no options and returns success as a truth value, not a reason. The
    // unread pipe counts as success with no entries and no message.
    ASSERT_TRUE(qm::openLibraryInto(workspace, 1, pipe, ui));
    EXPECT_EQ(workspace.library(1).count, 0);
    EXPECT_TRUE(ui.messages.empty());
}

TEST_F(OpenLibrary, MalformedLinesRefuseTheLibrary)
{
    writeFile(at("bad.g6"), "Bg\nCs\nC!\n");
    writeFile(at("bad.el"), "1 2\n\n1 2 3\n");
    qm::OpenOptions options;
    options.streams = true;
    for (const auto& [file, problem] :
         {std::pair{at("bad.g6"), at("bad.g6") + ":3: '!' (code 33) at column 2 belongs to no graph6 or sparse6 line"},
          std::pair{at("bad.el"),
                    at("bad.el") + ":3: an edge line holds two vertex numbers, or one for a vertex of its own"}}) {
        SCOPED_TRACE(file);
        qm::Workspace workspace;
        RecordingInterface ui;
        EXPECT_EQ(qm::openLibraryInto(workspace, 1, file, options, ui), problem);
        // A refusal leaves the slot unloaded, even though the first two lines of bad.g6 are good
        // graphs: a library is taken whole or not at all.
        EXPECT_FALSE(workspace.loaded(1));
        // The window's open tells it and shows an empty library.
        ASSERT_TRUE(qm::openLibraryInto(workspace, 1, file, ui));
        EXPECT_TRUE(workspace.loaded(1));
        EXPECT_EQ(workspace.library(1).count, 0);
        // Both opens used the same interface, so a single message shows that the call with options
        // only returned its reason and did not also display it.
        ASSERT_EQ(ui.messages.size(), 1u);
        EXPECT_EQ(ui.messages[0].text, problem);
        EXPECT_EQ(ui.messages[0].caption, "Warning!");
    }
}

TEST_F(OpenLibrary, WhatCannotBeOpenedSaysWhy)
{
    fs::create_directory(at("folder.g6"));
    qm::OpenOptions options;
    options.streams = true;
    // The system's reasons come from strerror, so the expected text follows the platform instead
    // of being spelled out. /dev/zero exists and can be read but is a character device whose data
    // never ends, so it has to be refused before any reading starts.
    const struct {
        std::string path;
        std::string reason;
    } cases[] = {
        {at("missing.g6"), std::strerror(ENOENT)},
        {at("folder.g6"), std::strerror(EISDIR)},
        {"/dev/zero", "Not a regular file or a pipe"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.path);
        EXPECT_EQ(qm::streamOpenError(c.path), c.reason);
        qm::Workspace workspace;
        RecordingInterface ui;
        EXPECT_EQ(qm::openLibraryInto(workspace, 1, c.path, options, ui),
                  "cannot open the library " + c.path + ": " + c.reason);
    }
    // "-" names standard input, not a file called "-", so there is no path to find fault with.
    EXPECT_EQ(qm::streamOpenError("-"), "");
}

// A library file of the library's own format is read in place, as ever: a
// choice reads the file again.
TEST_F(OpenLibrary, ALibraryFileIsReadAtEachChoice)
{
    writeFile(at("lib"), "1\nPath3 3\n2 0 1 3 0 2 0\n");
    qm::Workspace workspace;
    RecordingInterface ui;
    qm::OpenOptions options;
    // Allowing streams must not change how a regular file in this format is handled.
    options.streams = true;
    ASSERT_EQ(qm::openLibraryInto(workspace, 1, at("lib"), options, ui), "");
    // No text is held in memory for a library read in place, which is how it differs from the one
    // read from standard input above.
    EXPECT_EQ(workspace.library(1).text, nullptr);
    // The header, name and size keep their bytes, so the entry found at opening still leads to its
    // lists. Only those change: vertices 1 and 2 name each other and vertex 3 has an empty list,
    // so the graph is disconnected and the choice must answer NotATree. Held text would still have
    // given the path.
    writeFile(at("lib"), "1\nPath3 3\n2 0 1 0 0\n");
    EXPECT_EQ(qm::chooseGraph(workspace, 1, 1, ui), qm::ChooseOutcome::NotATree);
}

} // namespace
