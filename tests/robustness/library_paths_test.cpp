// Paths given as a library that name no readable library file. The window
// shows an empty slot; the batch command refuses with the system's reason.
// The window never waits: a pipe or a device is not read. The batch command
// reads a pipe (tested with a writer in the batch tests) but no device.
#include "robust_support.h"

#include <cerrno>
#include <cstring>
#include <functional>
#include <optional>

#include <csignal>
#include <sys/stat.h>

using namespace robust_test;

namespace {

struct PathCase {
    std::string name;
    // Makes the path inside the test's folder; empty when the case cannot be
    // made here (the reason in `skipped`).
    std::function<std::string(const fs::path& folder, std::string& skipped)> make;
    std::string reason; // libraryOpenError's answer
    bool permissions = false; // the case needs permissions that bind
    // The batch command's reason where it differs; "reads" when it reads the
    // path (and would wait here for a writer).
    std::string batchReason = {};
};

void PrintTo(const PathCase& c, std::ostream* out) { *out << c.name; }

std::vector<PathCase> pathCases()
{
    return {
        {"Folder",
         [](const fs::path& folder, std::string&) {
             fs::create_directory(folder / "folder.drg");
             return (folder / "folder.drg").string();
         },
         std::strerror(EISDIR)},
        {"MissingFile", [](const fs::path& folder, std::string&) { return (folder / "missing.drg").string(); },
         std::strerror(ENOENT)},
        {"PathThroughAFile",
         [](const fs::path& folder, std::string&) {
             writeFile(folder / "file.drg", "1\nA 1 0\n");
             return (folder / "file.drg" / "inner.drg").string();
         },
         std::strerror(ENOTDIR)},
        {"SymbolicLinkLoop",
         [](const fs::path& folder, std::string&) {
             fs::create_symlink("loop.drg", folder / "loop.drg");
             return (folder / "loop.drg").string();
         },
         std::strerror(ELOOP)},
        {"DanglingSymbolicLink",
         [](const fs::path& folder, std::string&) {
             fs::create_symlink("gone.drg", folder / "link.drg");
             return (folder / "link.drg").string();
         },
         std::strerror(ENOENT)},
        {"NamedPipe",
         [](const fs::path& folder, std::string& skipped) {
             const std::string path = (folder / "pipe.drg").string();
             if (mkfifo(path.c_str(), 0600) != 0)
                 skipped = "cannot make a named pipe here";
             return path;
         },
         "Not a regular file", false, "reads"},
        {"CharacterDevice",
         [](const fs::path&, std::string& skipped) {
             if (!fs::exists("/dev/zero"))
                 skipped = "no /dev/zero";
             return std::string("/dev/zero");
         },
         "Not a regular file", false, "Not a regular file or a pipe"},
        {"FileWithoutReadPermission",
         [](const fs::path& folder, std::string&) {
             const fs::path path = folder / "locked.drg";
             writeFile(path, "1\nA 1 0\n");
             fs::permissions(path, fs::perms::none);
             return path.string();
         },
         std::strerror(EACCES), true},
    };
}

class UnreadableLibrary : public RobustTest, public ::testing::WithParamInterface<PathCase> {};

TEST_P(UnreadableLibrary, GivesAnEmptySlotAndABatchRefusalWithTheReason)
{
    const PathCase& c = GetParam();
    std::string skipped;
    const std::string path = c.make(folder, skipped);
    if (!skipped.empty())
        GTEST_SKIP() << skipped;
    const Watchdog watchdog(30);
    std::optional<WithoutRootPrivileges> unprivileged;
    if (c.permissions)
        unprivileged.emplace(folder);

    EXPECT_EQ(qm::libraryOpenError(path), c.reason);
    RecordingInterface ui;
    const Opened opened = openAndChooseAll(path, ui);
    EXPECT_EQ(opened.library.count, 0);
    EXPECT_TRUE(opened.library.entries.empty());
    EXPECT_EQ(opened.library.path, path);
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Loading Library...", "Ready to work."}));

    if (c.batchReason == "reads")
        return;
    const BatchResult list = runBatch({"list", path}, folder);
    EXPECT_EQ(list.code, 1);
    EXPECT_EQ(list.out, "");
    EXPECT_EQ(list.err, "quillmore-cli: cannot open the library " + path + ": "
                            + (c.batchReason.empty() ? c.reason : c.batchReason) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnreadableLibrary, ::testing::ValuesIn(pathCases()),
                         [](const auto& info) { return info.param.name; });

// A regular file whose reading fails part-way (an I/O error) ends the
// index there, like the end of the file; nothing escapes the reader.
TEST(LibraryReadError, EndsTheIndexWithoutAnError)
{
    const std::string path = "/proc/self/mem"; // reading its first page fails
    if (!fs::is_regular_file(path))
        GTEST_SKIP() << "no file whose reading fails";
    RecordingInterface ui;
    const qm::GraphLibrary library = qm::readLibraryIndex(path, ui);
    EXPECT_EQ(library.count, 0);
    EXPECT_TRUE(ui.messages.empty());
    qm::GraphLibrary stale = library;
    stale.entries = {{"A", std::int64_t{0}, 3}};
    stale.count = 1;
    EXPECT_EQ(qm::loadGraph(stale, 1, ui).vertexCount, 0);
}

class LibraryPath : public RobustTest {};

// File names and folders in any script are paths like any other.
TEST_F(LibraryPath, NonAsciiFolderAndFileNames)
{
    const fs::path inner = folder / "данные Δ";
    fs::create_directories(inner);
    const std::string path = (inner / "библиотека.drg").string();
    writeFile(path, libraryText({{"Path3", chain(3)}, {"Star4", star(4)}}));
    RecordingInterface ui;
    const Opened opened = openAndChooseAll(path, ui);
    EXPECT_EQ(opened.library.count, 2);
    EXPECT_EQ(opened.outcomes, std::vector<qm::ChooseOutcome>(2, qm::ChooseOutcome::Accepted));
    EXPECT_EQ(runBatch({"list", path}, folder).out, "1\tPath3\t3\n2\tStar4\t4\n");
}

// The slot keeps the index it read: a library saved shorter since then is read
// at the old positions, and whatever stands there is judged like any data.
TEST_F(LibraryPath, EditedAfterOpening)
{
    const std::string path = at("library.drg");
    writeFile(path, libraryText({{"A", chain(3)}, {"B", star(4)}, {"C", chain(1)}}));
    qm::Workspace workspace;
    RecordingInterface ui;
    ASSERT_EQ(qm::openLibrary(workspace, path, ui), 1);
    writeFile(path, "1\nZ 1\n0\n"); // A's position now falls just after "Z"
    std::vector<qm::ChooseOutcome> outcomes;
    for (i32 entry = 1; entry <= 3; ++entry)
        outcomes.push_back(qm::chooseGraph(workspace, 1, entry, ui));
    EXPECT_EQ(outcomes, (std::vector<qm::ChooseOutcome>{qm::ChooseOutcome::Accepted, qm::ChooseOutcome::NotATree,
                                                        qm::ChooseOutcome::NotATree}));
    EXPECT_EQ(ui.messages.size(), 2u) << "B and C read nothing: two graphs of size 0";
}

// A library that turns into something else between opening and choosing
// loads nothing, and the graph is refused like an empty one.
TEST_F(LibraryPath, ReplacedByAPipeAfterOpening)
{
    const Watchdog watchdog(30);
    const std::string path = at("library.drg");
    writeFile(path, libraryText({{"Path3", chain(3)}}));
    qm::Workspace workspace;
    RecordingInterface ui;
    ASSERT_EQ(qm::openLibrary(workspace, path, ui), 1);
    fs::remove(path);
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    EXPECT_EQ(qm::chooseGraph(workspace, 1, 1, ui), qm::ChooseOutcome::NotATree);
    EXPECT_EQ(workspace.graph(1).vertexCount, 0);
}

} // namespace
