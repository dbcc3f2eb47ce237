// Report files that cannot be written. The run still ends normally, the
// front end learns what was lost (the report not opened, a write failed, the
// system's reason), the batch command says it on stderr with exit code 1,
// and whatever a report already held stays on disk.
#include "robust_support.h"

#include <cerrno>
#include <csignal>
#include <cstring>
#include <functional>
#include <optional>

#include <sys/stat.h>

using namespace robust_test;

namespace {

// Entry 1 embeds into entry 2 by the general method.
const std::string twoSpiders = libraryText({{"Spider7", spider(3, 2)}, {"Spider13", spider(4, 3)}});

class ReportFailure : public RobustTest {
protected:
    void SetUp() override
    {
        RobustTest::SetUp();
        library = at("spiders.drg");
        writeFile(library, twoSpiders);
        scene.choose(library, 1, 2);
    }

    // One run of entry 1 into entry 2 writing to `path`.
    struct Outcome {
        bool completed = false;
        bool openFailed = false, writeFailed = false, refused = false;
        int errorNumber = 0;
        i32 substitutions = 0;
    };
    Outcome runInto(const std::string& path)
    {
        scene.workspace.reportPath = path;
        qmtest::RunSetup setup;
        fixTimes(setup);
        const qmtest::RunResult run = qmtest::runComparison(scene.workspace, scene.ui, 1, setup);
        Outcome outcome;
        outcome.completed = run.completed();
        outcome.openFailed = run.openFailed;
        outcome.writeFailed = run.writeFailed;
        outcome.refused = run.refused;
        outcome.errorNumber = run.errorNumber;
        outcome.substitutions = static_cast<i32>(run.substitutions());
        return outcome;
    }
    BatchResult compareInto(const std::string& path)
    {
        return runBatch({"compare", library, "1", library, "2", "--report", path}, folder);
    }
    // The section a run writes into a fresh file.
    std::string wholeSection()
    {
        const std::string path = at("reference.rep");
        const Outcome outcome = runInto(path);
        EXPECT_TRUE(outcome.completed && !outcome.openFailed && !outcome.writeFailed);
        std::string text = readFile(path);
        fs::remove(path);
        return text;
    }

    std::string library;
    Scene scene;
};

struct UnwritableCase {
    std::string name;
    std::function<std::string(const fs::path& folder)> make;
    int errorNumber;
    bool permissions = false; // the case needs permissions that bind
};

void PrintTo(const UnwritableCase& c, std::ostream* out) { *out << c.name; }

std::vector<UnwritableCase> unwritableCases()
{
    return {
        {"Folder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "report.rep");
             return (folder / "report.rep").string();
         },
         EISDIR},
        {"MissingFolder", [](const fs::path& folder) { return (folder / "gone" / "report.rep").string(); },
         ENOENT},
        {"PathThroughAFile",
         [](const fs::path& folder) {
             writeFile(folder / "file", "x");
             return (folder / "file" / "report.rep").string();
         },
         ENOTDIR},
        {"ReadOnlyFolder",
         [](const fs::path& folder) {
             fs::create_directory(folder / "locked");
             fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec);
             return (folder / "locked" / "report.rep").string();
         },
         EACCES, true},
    };
}

class UnwritableReport : public ReportFailure, public ::testing::WithParamInterface<UnwritableCase> {
protected:
    void TearDown() override
    {
        std::error_code error;
        fs::permissions(folder / "locked", fs::perms::owner_all, error);
        ReportFailure::TearDown();
    }
};

TEST_P(UnwritableReport, TheRunEndsAndSaysTheFileWasNotOpened)
{
    const UnwritableCase& c = GetParam();
    const std::string path = c.make(folder);
    std::optional<WithoutRootPrivileges> unprivileged;
    if (c.permissions)
        unprivileged.emplace(folder);

    const Outcome outcome = runInto(path);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(outcome.openFailed);
    EXPECT_FALSE(outcome.writeFailed);
    EXPECT_EQ(outcome.errorNumber, c.errorNumber) << std::strerror(outcome.errorNumber);
    EXPECT_GT(outcome.substitutions, 0) << "the search ran all the same";
    EXPECT_TRUE(scene.ui.messages.empty()) << "no file there: no question";
    EXPECT_FALSE(fs::is_regular_file(path));

    const BatchResult batch = compareInto(path);
    EXPECT_EQ(batch.code, 1);
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err, "quillmore-cli: cannot write the report " + path + ": " + std::strerror(c.errorNumber) + "\n");
}

INSTANTIATE_TEST_SUITE_P(Cases, UnwritableReport, ::testing::ValuesIn(unwritableCases()),
                         [](const auto& info) { return info.param.name; });

// Opening a pipe for writing would wait for a reader that never comes.
TEST_F(ReportFailure, APipeIsNeverOpened)
{
    const std::string path = at("report.rep");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const Watchdog watchdog(30);
    const Outcome outcome = runInto(path);
    EXPECT_TRUE(outcome.completed);
    EXPECT_TRUE(outcome.openFailed);
    EXPECT_EQ(outcome.errorNumber, ENXIO);
    EXPECT_TRUE(scene.ui.messages.empty());
}

TEST_F(ReportFailure, TheBatchCommandRefusesAPipe)
{
    const std::string path = at("report.rep");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);
    const Watchdog watchdog(30);
    const BatchResult batch = compareInto(path);
    EXPECT_EQ(batch.code, 1);
    EXPECT_EQ(batch.out, "");
    EXPECT_EQ(batch.err, "quillmore-cli: cannot write the report " + path + ": " + std::strerror(ENXIO) + "\n");
}

TEST_F(ReportFailure, AFullDiskIsNoticedWithItsReason)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no device that refuses writes";
    const Outcome outcome = runInto("/dev/full");
    EXPECT_TRUE(outcome.completed);
    EXPECT_FALSE(outcome.openFailed);
    EXPECT_TRUE(outcome.writeFailed);
    EXPECT_EQ(outcome.errorNumber, ENOSPC);

    const BatchResult batch = compareInto("/dev/full");
    EXPECT_EQ(batch.code, 1);
    EXPECT_EQ(batch.out, "");
    EXPECT_NE(batch.err.find("writing the report /dev/full failed"), std::string::npos) << batch.err;
}

// A file size limit makes writes fail part-way through a section, as a disk
// that fills up during the run would. What the report held before, and every
// line written whole before the failure, stays; the line cut short is taken
// back, so the next run appends a whole section after them.
TEST_F(ReportFailure, ADiskThatFillsDuringTheRunKeepsTheWholeLinesWritten)
{
    const std::string section = wholeSection();
    const std::string old = "\r\n[New Section]\r\n an earlier run\r\n[End of Section]\r\n";
    const std::string path = at("report.rep");
    writeFile(path, old);
    constexpr std::size_t room = 300;
    ASSERT_GT(section.size(), room);

    const auto check = [&](const std::string& who, const std::function<std::string()>& runOnce) {
        writeFile(path, old);
        const auto limitedRun = [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{old.size() + room, old.size() + room};
            setrlimit(RLIMIT_FSIZE, &limit);
            std::string problem = runOnce();
            if (readFile(path) != old + wholeLines(section.substr(0, room)))
                problem += "the report lost or gained bytes, or ends in part of a line\n";
            std::fputs(problem.c_str(), stderr);
            std::_Exit(problem.empty() ? 0 : 1);
        };
        EXPECT_EXIT(limitedRun(), ::testing::ExitedWithCode(0), "") << who;
        const BatchResult again = compareInto(path);
        EXPECT_EQ(again.code, 0) << again.err;
        EXPECT_EQ(readFile(path), old + wholeLines(section.substr(0, room)) + section) << who;
    };
    check("engine", [&] {
        scene.ui.answers = {qm::MessageAnswer::No};
        const Outcome outcome = runInto(path);
        std::string problem;
        if (!outcome.completed || outcome.openFailed || !outcome.writeFailed)
            problem += "the run did not say that writing failed\n";
        if (outcome.errorNumber != EFBIG)
            problem += std::string("reason: ") + std::strerror(outcome.errorNumber) + "\n";
        return problem;
    });
    check("batch command", [&] {
        const BatchResult batch = compareInto(path);
        std::string problem;
        const bool said = batch.err.find("writing the report " + path + " failed") != std::string::npos;
        if (batch.code != 1 || batch.out != "" || !said)
            problem += "exit " + std::to_string(batch.code) + ", stdout " + batch.out + ", stderr " + batch.err + "\n";
        return problem;
    });
}

// A report that is one of the run's inputs, under any name, is refused
// before the overwrite question; the run ends before it touches the graphs.
TEST_F(ReportFailure, ARunNeverWritesOverWhatItReads)
{
    const std::string bytes = readFile(library);
    const std::string script = at("script.txt");
    writeFile(script, "compare\n");
    fs::create_hard_link(library, at("hard.rep"));
    fs::create_symlink("spiders.drg", at("soft.rep"));
    scene.workspace.otherInputs.push_back({"the script \"" + script + "\"", *qm::regularFileIdentity(script)});
    qm::rerootGraph(scene.workspace, 1, 2, scene.ui); // a run would root the pattern at 1
    const std::string slot1 = "the library \"" + library + "\" of slot 1";
    const std::pair<std::string, std::string> cases[] = {
        {library, slot1},
        {at("hard.rep"), slot1},
        {at("soft.rep"), slot1},
        {script, "the script \"" + script + "\""},
    };
    for (const auto& [report, input] : cases) {
        SCOPED_TRACE(report);
        scene.ui.messages.clear();
        const Outcome outcome = runInto(report);
        EXPECT_TRUE(outcome.completed);
        EXPECT_TRUE(outcome.refused);
        EXPECT_FALSE(outcome.openFailed);
        EXPECT_EQ(outcome.substitutions, 0);
        ASSERT_EQ(scene.ui.messages.size(), 1u) << "no overwrite question";
        EXPECT_EQ(scene.ui.messages[0].text, "The report \"" + report + "\" is the same file as " + input
                                                 + ", which the run reads; nothing was written.");
        EXPECT_EQ(scene.ui.messages[0].caption, "Warning!");
        EXPECT_EQ(scene.ui.messages[0].icon, qm::MessageIcon::Warning);
        EXPECT_EQ(readFile(library), bytes);
        EXPECT_EQ(readFile(script), "compare\n");
        EXPECT_EQ(scene.graph(1).root, 2);
    }
}

// The overwrite question guards the file a link points to like the file
// itself; a link to nothing is a new report.
TEST_F(ReportFailure, LinkedReportsAreAskedAboutAndAppendedTo)
{
    const std::string section = wholeSection();
    const std::string target = at("kept.rep");
    const std::string link = at("report.rep");
    writeFile(target, "kept\r\n");
    fs::create_symlink("kept.rep", link);

    scene.ui.answers = {qm::MessageAnswer::No};
    EXPECT_FALSE(runInto(link).writeFailed);
    ASSERT_EQ(scene.ui.messages.size(), 1u);
    EXPECT_EQ(scene.ui.messages[0].text, "Report already exists. Overwrite it?");
    EXPECT_EQ(readFile(target), "kept\r\n" + section);
    EXPECT_TRUE(fs::is_symlink(link));

    const std::string dangling = at("dangling.rep");
    fs::create_symlink("created.rep", dangling);
    scene.ui.messages.clear();
    EXPECT_FALSE(runInto(dangling).openFailed);
    EXPECT_TRUE(scene.ui.messages.empty());
    EXPECT_EQ(readFile(at("created.rep")), section);

    const std::string danglingToo = at("dangling-too.rep");
    fs::create_symlink("created-too.rep", danglingToo);
    const BatchResult batch = compareInto(danglingToo);
    EXPECT_EQ(batch.code, 0) << batch.err;
    EXPECT_EQ(readFile(at("created-too.rep")), section);
}

} // namespace
