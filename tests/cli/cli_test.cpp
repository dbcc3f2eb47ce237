#include "analysis/rooting.h"
#include "cli/batch_command.h"
#include "commands/slots.h"
#include "commands/comparison.h"
#include "front_end_run.h"
#include "adjacency.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include <unistd.h>

using namespace qm;
using namespace std::string_literals;
namespace fs = std::filesystem;

namespace {

const char* const libraryA = "5\n"
                             "Path3 3\n2 0 1 3 0 2 0\n"
                             "* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n"
                             "* 2\nFork6 6\n2 3 4 0 1 5 6 0 1 0 1 0 2 0 2 0\n"
                             "* 3\nAsym 3\n2 0 0 0\n"
                             "* 4\nCycle3 3\n2 3 0 1 3 0 1 2 0\n";
const char* const libraryB = "3\n"
                             "Tree8 8\n2 3 4 0 1 5 6 0 1 7 8 0 1 0 2 0 2 0 3 0 3 0\n"
                             "* 1\nPath9 9\n2 0 1 3 0 2 4 0 3 5 0 4 6 0 5 7 0 6 8 0 7 9 0 8 0\n"
                             "* 2\nStar4c 4\n2 0 1 3 4 0 2 0 2 0\n";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

const Clock::time_point fixedTime = Clock::from_time_t(1700000000);

class BatchCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        folder = made.path();
        a = (folder / "a.drg").string();
        b = (folder / "b.drg").string();
        std::ofstream(a, std::ios::binary) << libraryA;
        std::ofstream(b, std::ios::binary) << libraryB;
        defaultReport = folder / "report.rep";
    }

    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        cli::Environment environment(out, err);
        environment.workFolder = folder.string() + "/";
        environment.now = [] { return fixedTime; };
        environment.locale = std::locale::classic();
        environment.errIsTerminal = terminal;
        environment.progressDelay = std::chrono::milliseconds(0);
        if (input)
            environment.in = input;
        return cli::runBatchCommand(args, environment);
    }

    // What the window writes for the same choices: the slot commands, the
    // picture's levels, the root picks, then one run.
    std::string engineSection(int entry1, int entry2, std::vector<i32> roots1, std::vector<i32> roots2,
                              bool reverse)
    {
        const fs::path path = folder / "engine.rep";
        fs::remove(path);
        Workspace ws;
        SilentInterface ui;
        openLibrary(ws, a, ui);
        openLibrary(ws, b, ui);
        const int entries[] = {entry1, entry2};
        const std::vector<i32>* roots[] = {&roots1, &roots2};
        for (int slot = 1; slot <= 2; ++slot) {
            EXPECT_EQ(chooseGraph(ws, slot, entries[slot - 1], ui), ChooseOutcome::Accepted);
            buildLevels(ws.graph(slot));
        }
        for (int slot = 1; slot <= 2; ++slot)
            for (i32 root : *roots[slot - 1]) {
                rerootGraph(ws, slot, root, ui);
                buildLevels(ws.graph(slot));
            }
        ws.reportPath = path.string();
        qmtest::RunSetup setup;
        setup.options.now = [] { return fixedTime; };
        setup.locale = std::locale::classic();
        const qmtest::RunResult run = qmtest::runComparison(ws, ui, reverse ? 2 : 1, setup);
        EXPECT_TRUE(run.outcome);
        count = static_cast<i32>(run.substitutions());
        return readFile(path);
    }

    test_support::TestFolder made;
    fs::path folder;
    std::string a, b;
    fs::path defaultReport;
    std::ostringstream out, err;
    bool terminal = false;
    std::istream* input = nullptr;
    i32 count = -1;
};

TEST_F(BatchCommand, ListPrintsNumberNameAndSizePerEntry)
{
    EXPECT_EQ(run({"list", a}), 0);
    EXPECT_EQ(out.str(), "1\tPath3\t3\n2\tStar4\t4\n3\tFork6\t6\n4\tAsym\t3\n5\tCycle3\t3\n");
    EXPECT_EQ(err.str(), "");

    const std::string empty = (folder / "empty.drg").string();
    std::ofstream(empty) << "0\n";
    EXPECT_EQ(run({"list", empty}), 0);
    EXPECT_EQ(out.str(), "");
}

// A count larger than the file holds: the entries read on stdout, one line
// on stderr for the rest; compare refuses a missing entry as a graph of 0
// vertices, and an entry past the count as out of range.
TEST_F(BatchCommand, ACountBeyondTheFileIsToldNotListed)
{
    const std::string overstated = (folder / "overstated.drg").string();
    std::ofstream(overstated, std::ios::binary) << "2147483647\nPath3 3\n2 0 1 3 0 2 0\n* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n";
    EXPECT_EQ(run({"list", overstated}), 0);
    EXPECT_EQ(out.str(), "1\tPath3\t3\n2\tStar4\t4\n");
    EXPECT_EQ(err.str(), "quillmore-cli: " + overstated
                             + ": its count claims 2147483645 more graphs than the file holds (entries 3 to "
                               "2147483647 are empty)\n");

    std::ofstream(overstated, std::ios::binary) << "3\nPath3 3\n2 0 1 3 0 2 0\n* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n";
    EXPECT_EQ(run({"compare", b, "2", overstated, "3"}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: Attention (Error in data)\n"
                         "quillmore-cli: " + overstated + " entry 3: The chosen graph isn't a tree\n");
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run({"compare", b, "2", overstated, "4"}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: " + overstated + " has no entry 4 (its entries are numbered 1 to 3)\n");
    EXPECT_FALSE(fs::exists(defaultReport));
}

// Each page begins with its usage line and keeps to 79 columns.
TEST_F(BatchCommand, HelpPagesForTheProgramAndEachCommand)
{
    struct Case {
        std::vector<std::string> args;
        std::string usage;
    };
    const Case cases[] = {
        {{"--help"}, "Usage: quillmore-cli COMMAND [ARGUMENT]..."},
        {{"-h"}, "Usage: quillmore-cli COMMAND [ARGUMENT]..."},
        {{"list", "--help"}, "Usage: quillmore-cli list [OPTION]... LIBRARY"},
        {{"compare", "--help"}, "Usage: quillmore-cli compare [OPTION]... LIBRARY1 ENTRY1 LIBRARY2 ENTRY2"},
        {{"compare", a, "x", "-h"}, "Usage: quillmore-cli compare [OPTION]... LIBRARY1 ENTRY1 LIBRARY2 ENTRY2"},
        {{"count", "--help"}, "Usage: quillmore-cli count [OPTION]... LIBRARY1 ENTRY1 LIBRARY2 ENTRY2"},
        {{"session", "--help"}, "Usage: quillmore-cli session [OPTION]... SCRIPT"},
        {{"convert", "--help"}, "Usage: quillmore-cli convert [OPTION]... INPUT..."},
        {{"--help-all"}, "Usage: quillmore-cli COMMAND [ARGUMENT]..."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), 0);
        EXPECT_EQ(err.str(), "");
        const std::string page = out.str();
        EXPECT_EQ(page.substr(0, page.find('\n')), c.usage);
        std::istringstream lines(page);
        for (std::string line; std::getline(lines, line);)
            EXPECT_LE(line.size(), c.args[0] == "--help-all" ? 81u : 79u) << line;
    }
    ASSERT_EQ(run({"--help-all"}), 0);
    for (const char* command : {"\nlist:\n  Usage:", "\ncompare:\n  Usage:", "\ncount:\n  Usage:", "\nsession:\n  Usage:",
                                "\nconvert:\n  Usage:"})
        EXPECT_NE(out.str().find(command), std::string::npos) << command;
    EXPECT_EQ(run({"count", "--help"}), 0);
    EXPECT_EQ(out.str().find("--report"), std::string::npos) << "count's help offers no report";
}

struct CompareCase {
    const char* name;
    std::vector<std::string> options;
    int entry1, entry2;
    std::vector<i32> roots1, roots2;
    bool reverse;
};

class CompareLikeTheWindow : public BatchCommand, public ::testing::WithParamInterface<CompareCase> {};

TEST_P(CompareLikeTheWindow, WritesTheSectionTheEngineWrites)
{
    const CompareCase& c = GetParam();
    const std::string expected = engineSection(c.entry1, c.entry2, c.roots1, c.roots2, c.reverse);
    std::vector<std::string> args{"compare", a, std::to_string(c.entry1), b, std::to_string(c.entry2)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(args), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), std::to_string(count) + " substitutions\n");
    EXPECT_EQ(readFile(defaultReport), expected);
    EXPECT_NE(expected.find("       Library 1: " + a + "\r\n"), std::string::npos) << "paths as given";
}

TEST_P(CompareLikeTheWindow, CountPrintsTheNumberCompareWritesAndNoReport)
{
    const CompareCase& c = GetParam();
    engineSection(c.entry1, c.entry2, c.roots1, c.roots2, c.reverse);
    std::vector<std::string> args{"count", a, std::to_string(c.entry1), b, std::to_string(c.entry2)};
    args.insert(args.end(), c.options.begin(), c.options.end());
    ASSERT_EQ(run(args), 0) << err.str();
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), std::to_string(count) + " substitutions\n");
    EXPECT_FALSE(fs::exists(defaultReport));
}

INSTANTIATE_TEST_SUITE_P(
    Choices, CompareLikeTheWindow,
    ::testing::Values(CompareCase{"TreeIntoTree", {}, 3, 1, {}, {}, false},
                      CompareCase{"ChainIntoChain", {}, 1, 2, {}, {}, false},
                      CompareCase{"RootPicksInOrder", {"--root1", "5,2", "--root2=3"}, 3, 1, {5, 2}, {3}, false},
                      CompareCase{"Reverse", {"--reverse"}, 3, 3, {}, {}, true},
                      CompareCase{"ReverseWithRoots", {"--reverse", "--root2", "4", "--root1", "6"}, 3, 3, {6}, {4},
                                  true}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(BatchCommand, AnExistingReportIsAppendedToUnlessOverwriteIsGiven)
{
    const std::vector<std::string> args{"compare", a, "1", b, "2"};
    ASSERT_EQ(run(args), 0);
    const std::string first = readFile(defaultReport);
    ASSERT_EQ(run(args), 0);
    EXPECT_EQ(readFile(defaultReport), first + first);
    auto overwrite = args;
    overwrite.push_back("--overwrite");
    ASSERT_EQ(run(overwrite), 0);
    EXPECT_EQ(readFile(defaultReport), first);
}

TEST_F(BatchCommand, ReportOptionNamesTheFile)
{
    const std::string report = (folder / "other.rep").string();
    ASSERT_EQ(run({"compare", a, "2", b, "1", "--report", report}), 0);
    EXPECT_FALSE(fs::exists(defaultReport));
    EXPECT_NE(readFile(report).find("[End of Section]"), std::string::npos);
}

// What `body` writes to the process's standard output through stdio.
std::string capturedStandardOutput(const std::function<void()>& body)
{
    std::fflush(stdout);
    std::FILE* capture = std::tmpfile();
    const int saved = dup(STDOUT_FILENO);
    dup2(fileno(capture), STDOUT_FILENO);
    body();
    std::fflush(stdout);
    dup2(saved, STDOUT_FILENO);
    close(saved);
    std::rewind(capture);
    std::string bytes;
    for (int c; (c = std::fgetc(capture)) != EOF;)
        bytes.push_back(static_cast<char>(c));
    std::fclose(capture);
    return bytes;
}

// The section on standard output, in place of the count line; a session's
// other compares still print theirs.
TEST_F(BatchCommand, AReportNamedDashIsStandardOutput)
{
    const std::string expected = engineSection(3, 1, {}, {}, false);
    int code = -1;
    EXPECT_EQ(capturedStandardOutput([&] { code = run({"compare", a, "3", b, "1", "--report", "-"}); }), expected);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    EXPECT_FALSE(fs::exists(defaultReport));
    EXPECT_FALSE(fs::exists(folder / "-"));

    std::istringstream script("open 1 " + a + "\nopen 2 " + b + "\nchoose 1 3\nchoose 2 1\nreport -\ncompare\n"
                              "choose 1 3\nchoose 2 1\nreport " + defaultReport.string() + "\ncompare\n");
    input = &script;
    EXPECT_EQ(capturedStandardOutput([&] { code = run({"session", "-"}); }), expected);
    EXPECT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), std::to_string(count) + " substitutions\n");
    EXPECT_EQ(readFile(defaultReport), expected);
}

TEST_F(BatchCommand, FailuresSayWhyAndWriteNoReport)
{
    const std::string folderAsLibrary = folder.string();
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string message;
    };
    const std::string missing = (folder / "missing.drg").string();
    const std::string noFolder = (folder / "no" / "such" / "report.rep").string();
    const std::string empty = (folder / "empty.drg").string();
    std::ofstream(empty) << "0\n";
    const std::string loop = (folder / "loop.rep").string();
    fs::create_symlink("loop.rep", loop);
    const std::string dangling = (folder / "dangling.rep").string();
    fs::create_symlink("gone/report.rep", dangling);
    const Case cases[] = {
        {"MissingLibrary", {"compare", missing, "1", b, "1"}, "cannot open the library " + missing},
        {"FolderAsLibrary", {"compare", a, "1", folderAsLibrary, "1"}, "cannot open the library " + folderAsLibrary},
        {"MissingLibraryToList", {"list", missing}, "cannot open the library " + missing},
        {"EmptyLibrary", {"compare", empty, "1", b, "1"}, empty + " holds no graphs"},
        {"EntryZero", {"compare", a, "0", b, "1"}, a + " has no entry 0"},
        {"EntryPastTheEnd", {"compare", a, "1", b, "4"}, b + " has no entry 4"},
        {"Asymmetric", {"compare", a, "4", b, "1"}, a + " entry 4: Assymmetric data in the graph stream."},
        {"NotATree", {"compare", a, "5", b, "1"}, a + " entry 5: The chosen graph isn't a tree"},
        {"RootOutOfRange", {"compare", a, "1", b, "1", "--root1", "1,4"}, "root 4 is out of range for Graph 1"},
        {"RootZero", {"compare", a, "1", b, "1", "--root2", "0"}, "root 0 is out of range for Graph 2"},
        {"PatternTooBig", {"compare", a, "3", b, "1", "--reverse"}, "the pattern Graph 2 has more vertices (8)"},
        {"ReportInMissingFolder", {"compare", a, "1", b, "1", "--report", noFolder},
         "cannot write the report " + noFolder},
        {"ReportIsAFolder", {"compare", a, "1", b, "1", "--report", folder.string()},
         "cannot write the report " + folder.string()},
        {"ReportIsALoopOfLinks", {"compare", a, "1", b, "1", "--report", loop},
         "cannot write the report " + loop + ": it is a loop of symbolic links (Too many levels of symbolic links)"},
        {"ReportIsALinkIntoAMissingFolder", {"compare", a, "1", b, "1", "--report", dangling},
         "cannot write the report " + dangling
             + ": it is a symbolic link to \"gone/report.rep\", which cannot be created (No such file or directory)"},
        {"MissingScript", {"session", missing}, "cannot open the script " + missing},
        {"FolderAsScript", {"session", folderAsLibrary}, "cannot open the script " + folderAsLibrary},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(run(c.args), 1);
        EXPECT_NE(err.str().find("quillmore-cli: " + c.message), std::string::npos) << err.str();
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(fs::exists(defaultReport));
        EXPECT_FALSE(fs::exists(noFolder));
        if (c.args[0] != "compare" || std::find(c.args.begin(), c.args.end(), "--report") != c.args.end())
            continue;
        const std::string refusal = err.str();
        auto count = c.args;
        count[0] = "count";
        EXPECT_EQ(run(count), 1);
        EXPECT_EQ(err.str(), refusal) << "count refuses in the words of compare";
        EXPECT_EQ(out.str(), "");
    }
}

TEST_F(BatchCommand, AFailedCheckLeavesAnExistingReportAlone)
{
    std::ofstream(defaultReport, std::ios::binary) << "kept\r\n";
    EXPECT_EQ(run({"compare", a, "5", b, "1", "--overwrite"}), 1);
    EXPECT_EQ(readFile(defaultReport), "kept\r\n");
}

TEST_F(BatchCommand, AReportWhoseWritesFailIsAFailure)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no device that refuses writes";
    EXPECT_EQ(run({"compare", a, "1", b, "1", "--report", "/dev/full"}), 1);
    EXPECT_NE(err.str().find("writing the report /dev/full failed"), std::string::npos) << err.str();
    EXPECT_EQ(out.str(), "");
}

// A usage error is two lines: what is wrong, and where the help is.
TEST_F(BatchCommand, BadArgumentsSayWhatIsWrongInOneLine)
{
    struct Case {
        std::vector<std::string> args;
        std::string problem;
    };
    const Case cases[] = {
        {{}, "no command given"},
        {{"frobnicate"}, "unknown command frobnicate"},
        {{"--frobnicate"}, "unknown option --frobnicate"},
        {{"list"}, "list: LIBRARY is required"},
        {{"list", a, b}, "list: the following argument was not expected: " + b},
        {{"compare", a, "1", b}, "compare: ENTRY2 is required"},
        {{"compare", a, "x", b, "1"}, "compare: ENTRY1 must be a whole number"},
        {{"compare", a, "1", b, "1.5"}, "compare: ENTRY2 must be a whole number"},
        {{"compare", a, "1", b, "99999999999"}, "compare: ENTRY2 must be a whole number"},
        {{"compare", a, "1", b, "1", "--root1", "a"}, "compare: --root1 needs a list of vertex numbers such as 3 or 2,5"},
        {{"compare", a, "1", b, "1", "--root1", "1,,2"},
         "compare: --root1 needs a list of vertex numbers such as 3 or 2,5"},
        {{"compare", a, "1", b, "1", "--root2"}, "compare: --root2 needs R[,R...]"},
        {{"compare", a, "1", b, "1", "--report"}, "compare: --report needs FILE"},
        {{"compare", a, "1", b, "1", "--report="}, "compare: --report needs FILE"},
        {{"compare", a, "1", b, "1", "--reverse=yes"}, "compare: --reverse takes no value"},
        {{"compare", a, "1", b, "1", "--overwrite=no"}, "compare: --overwrite takes no value"},
        {{"compare", a, "1", b, "1", "--frobnicate"}, "compare: the following argument was not expected: --frobnicate"},
        {{"compare", a, "1", b, "1", "count"}, "compare: the following argument was not expected: count"},
        {{"session"}, "session: SCRIPT is required"},
        {{"session", a, b}, "session: the following argument was not expected: " + b},
        {{"count", a, "1", b}, "count: ENTRY2 is required"},
        {{"count", a, "1", b, "1", "--root2", "x"}, "count: --root2 needs a list of vertex numbers such as 3 or 2,5"},
        {{"count", a, "1", b, "1", "--report", "other.rep"},
         "count: there is no report to write (--report and --overwrite are for compare)"},
        {{"count", a, "1", b, "1", "--overwrite"},
         "count: there is no report to write (--report and --overwrite are for compare)"},
        {{"table", a}, "table: TARGETS is required"},
        {{"table", a, b, "--part", "3/3"}, "table: --part needs RES/MOD with 0 <= RES < MOD, such as 0/4"},
        {{"table", a, b, "--part=1"}, "table: --part needs RES/MOD with 0 <= RES < MOD, such as 0/4"},
        {{"table", a, b, "--jobs", "0"}, "table: --jobs needs a number of threads from 1 to 4096"},
        {{"table", a, b, "--jobs=two"}, "table: --jobs needs a number of threads from 1 to 4096"},
        {{"table", a, b, "--format", "xml"}, "table: --format needs tsv or json"},
        {{"table", a, b, "--reverse=yes"}, "table: --reverse takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        EXPECT_EQ(run(c.args), 2);
        const std::string command = c.args.empty() || c.args[0].starts_with('-') || c.args[0] == "frobnicate"
                                        ? "quillmore-cli"
                                        : "quillmore-cli " + c.args[0];
        EXPECT_EQ(err.str(), "quillmore-cli: " + c.problem + "\nTry '" + command + " --help'.\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_FALSE(fs::exists(defaultReport));
    }
}

// What scripts of the hand-written parser wrote keeps its meaning: options
// between the arguments, values after = or as the next word, --root lists
// repeated, -- before an argument that begins with a dash.
TEST_F(BatchCommand, OptionsAnywhereAndAfterTwoDashes)
{
    const std::string expected = engineSection(3, 1, {5, 2, 4}, {3}, false);
    ASSERT_EQ(run({"compare", "--root1", "5,2", a, "3", "--root2=3", b, "--root1=4", "1"}), 0) << err.str();
    EXPECT_EQ(readFile(defaultReport), expected);

    fs::remove(defaultReport);
    const std::string dashed = "-b.drg";
    EXPECT_EQ(run({"compare", "--root1", "5,2", "--root1", "4", "--", a, "3", dashed, "1"}), 1);
    EXPECT_EQ(err.str().rfind("quillmore-cli: cannot open the library -b.drg:", 0), 0u)
        << "taken as a library, not as an option: " << err.str();
}

struct SessionStop {
    const char* name;
    std::vector<std::string> lines; // after a first run of Path3 into Path9
    int exitCode;
    int line;
    std::string message;
};

class SessionStopsAtTheLine : public BatchCommand, public ::testing::WithParamInterface<SessionStop> {};

TEST_P(SessionStopsAtTheLine, AndKeepsWhatTheLinesBeforeDid)
{
    const SessionStop& c = GetParam();
    const fs::path blankName = folder / "library b.drg";
    fs::copy_file(b, blankName);
    b = blankName.string();
    const std::string expected = engineSection(1, 2, {}, {}, false);
    std::string text = "# one run first\n"
                       "open 1 " + a + "\n"
                       "open 2 \"" + b + "\"\n"
                       "\n"
                       "choose 1 1\n"
                       "choose 2 2\n"
                       "compare\n";
    for (const auto& line : c.lines)
        text += line + "\n";
    text += "compare\n"; // never reached
    const std::string script = (folder / "session.txt").string();
    std::ofstream(script, std::ios::binary) << text;

    EXPECT_EQ(run({"session", script}), c.exitCode);
    EXPECT_EQ(err.str(), script + ":" + std::to_string(c.line) + ": " + c.message + "\n");
    EXPECT_EQ(out.str(), std::to_string(count) + " substitutions\n");
    EXPECT_EQ(readFile(defaultReport), expected);
}

INSTANTIATE_TEST_SUITE_P(
    Lines, SessionStopsAtTheLine,
    ::testing::Values(
        SessionStop{"OpenIntoAFullSlot", {"open 1 b.drg"}, 1, 8, "slot 1 already holds a library; clear it first"},
        SessionStop{"ChooseInAnEmptySlot", {"clear 2", "choose 2 1"}, 1, 9, "slot 2 holds no library"},
        SessionStop{"CompareWithoutTwoTrees", {"clear 1", "compare"}, 1, 9, "slot 1 holds no accepted tree"},
        SessionStop{"PatternBiggerThanTarget", {"compare --reverse"}, 1, 8,
                    "the pattern Graph 2 has more vertices (9) than its target Graph 1 (3)"},
        SessionStop{"RootOutOfRange", {"root 1 4"}, 1, 8, "root 4 is out of range for Graph 1 (vertices 1 to 3)"},
        SessionStop{"UnknownAction", {"# fine", "frobnicate 1"}, 1, 9, "unknown action frobnicate"},
        SessionStop{"EscapeInAnAction", {"\x1b[2Jopen 1"}, 1, 8,
                    "unknown action the word of byte codes 27 91 50 74 111 112 101 110"},
        SessionStop{"EscapeInAnEntry", {"choose 1 \x1b[0m"}, 1, 8,
                    "the entry the word of byte codes 27 91 48 109 is not a number"},
        SessionStop{"SlotThree", {"choose 3 1"}, 1, 8, "the slot must be 1 or 2, not 3"},
        SessionStop{"UnclosedQuote", {"open 1 \"a b.drg"}, 2, 8, "a quoted word has no closing quote"},
        SessionStop{"UnknownCompareOption", {"compare --root1 2"}, 1, 8,
                    "compare takes only --reverse and --overwrite, not --root1"},
        SessionStop{"CountOfAPatternBiggerThanTarget", {"count --reverse"}, 1, 8,
                    "the pattern Graph 2 has more vertices (9) than its target Graph 1 (3)"},
        SessionStop{"CountWithAReport", {"count --overwrite"}, 1, 8, "count takes only --reverse, not --overwrite"},
        SessionStop{"NulInAPath", {"report r\0zz.rep"s}, 2, 8, "the line holds a NUL byte"},
        SessionStop{"NulInAComment", {"# fine", "# not\0fine"s}, 2, 9, "the line holds a NUL byte"},
        SessionStop{"ControlCharacterInAPath", {"report \"r\x1b[0m.rep\""}, 2, 8,
                    "the path r... holds the control character 0x1B"},
        SessionStop{"StrayCarriageReturnInALibrary", {"clear 2", "open 2 b.drg\r\r"}, 2, 9,
                    "the path b.drg... holds the control character 0x0D"}),
    [](const auto& info) { return std::string(info.param.name); });

// Whatever name the report goes by, a file the run reads is never written:
// the command says which two files are one and writes nothing.
TEST_F(BatchCommand, AReportThatIsAnInputIsRefusedAndNothingIsWritten)
{
    const std::string script = (folder / "session.txt").string();
    const std::string hardLink = (folder / "hard.rep").string();
    const std::string symbolicLink = (folder / "soft.rep").string();
    const std::string scriptLink = (folder / "script.rep").string();
    fs::create_hard_link(a, hardLink);
    fs::create_symlink("b.drg", symbolicLink);
    fs::create_symlink("session.txt", scriptLink);
    const std::string otherName = (folder / "." / "a.drg").string();
    const auto sessionOver = [&](const std::string& report) {
        return "open 1 " + a + "\nopen 2 " + b + "\nchoose 1 1\nchoose 2 2\nreport " + report
               + "\ncompare --overwrite\nchoose 1 2\n";
    };
    const auto refusal = [](const std::string& report, const std::string& input) {
        return "The report \"" + report + "\" is the same file as " + input + ", which the run reads; nothing was written.";
    };
    const std::string slot1 = "the library \"" + a + "\" of slot 1";
    const std::string slot2 = "the library \"" + b + "\" of slot 2";
    const std::string theScript = "the script \"" + script + "\"";
    struct Case {
        const char* name;
        std::vector<std::string> args;
        std::string script; // for a session
        std::string message;
    };
    const std::vector<std::string> compare{"compare", a, "1", b, "2", "--overwrite", "--report"};
    const auto compareInto = [&](const std::string& report) {
        auto args = compare;
        args.push_back(report);
        return args;
    };
    const Case cases[] = {
        {"Library1ByName", compareInto(a), "", "quillmore-cli: " + refusal(a, slot1)},
        {"Library2ByName", compareInto(b), "", "quillmore-cli: " + refusal(b, slot2)},
        {"Library1ByAnotherPath", compareInto(otherName), "", "quillmore-cli: " + refusal(otherName, slot1)},
        {"HardLinkToLibrary1", compareInto(hardLink), "", "quillmore-cli: " + refusal(hardLink, slot1)},
        {"SymbolicLinkToLibrary2", compareInto(symbolicLink), "", "quillmore-cli: " + refusal(symbolicLink, slot2)},
        {"LibraryInASession", {"session", script}, sessionOver(a), script + ":6: " + refusal(a, slot1)},
        {"TheSessionsScript", {"session", script}, sessionOver(script), script + ":6: " + refusal(script, theScript)},
        {"TheScriptThroughALink", {"session", script}, sessionOver(scriptLink),
         script + ":6: " + refusal(scriptLink, theScript)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(script, std::ios::binary | std::ios::trunc) << c.script;
        const std::string before[] = {readFile(a), readFile(b), readFile(script)};
        EXPECT_EQ(run(c.args), 1);
        EXPECT_EQ(err.str(), c.message + "\n");
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(readFile(a), before[0]);
        EXPECT_EQ(readFile(b), before[1]);
        EXPECT_EQ(readFile(script), before[2]);
        EXPECT_FALSE(fs::exists(defaultReport));
    }
}

// A line with a NUL is refused as soon as the NUL arrives: an endless stream
// of zeros ends at once.
TEST_F(BatchCommand, AScriptOfZerosIsRefusedAtOnce)
{
    if (!fs::exists("/dev/zero"))
        GTEST_SKIP() << "no endless source of zeros";
    EXPECT_EQ(run({"session", "/dev/zero"}), 2);
    EXPECT_EQ(err.str(), "/dev/zero:1: the line holds a NUL byte\n");
}

TEST_F(BatchCommand, SessionReadsStandardInputAndNamesTheRejectedGraph)
{
    std::istringstream script("open 1 " + a + "\r\nopen 2 " + b + "\r\nchoose 1 3\r\nchoose 2 1\r\ncompare\r\n"
                              "choose 1 4\r\n");
    input = &script;
    const std::string expected = engineSection(3, 1, {}, {}, false);

    EXPECT_EQ(run({"session", "-"}), 1);
    EXPECT_EQ(err.str(), "-:6: " + a + " entry 4: Assymmetric data in the graph stream.\n");
    EXPECT_EQ(out.str(), std::to_string(count) + " substitutions\n");
    EXPECT_EQ(readFile(defaultReport), expected);
}

TEST_F(BatchCommand, SessionCountsBetweenRunsAndWritesNothingForThem)
{
    std::istringstream script("open 1 " + a + "\nopen 2 " + b + "\nchoose 1 3\nchoose 2 1\ncount\ncompare\n"
                              "root 1 2\nroot 2 5\ncount\n");
    input = &script;
    const std::string expected = engineSection(3, 1, {}, {}, false);
    const std::string line = std::to_string(count) + " substitutions\n";

    EXPECT_EQ(run({"session", "-"}), 0);
    EXPECT_EQ(err.str(), "");
    EXPECT_EQ(out.str(), line + line + line);
    EXPECT_EQ(readFile(defaultReport), expected);
}

// Star centres with 23 and 25 leaves; a centre with chains of 1 to 21
// vertices and two of 30 below it, all but those two of different shapes,
// and the same with one more leaf.
std::string countLibrary()
{
    const auto star = [](i32 n) {
        test_trees::Adjacency tree(static_cast<std::size_t>(n));
        for (i32 leaf = 2; leaf <= n; ++leaf) {
            tree[0].push_back(leaf);
            tree[static_cast<std::size_t>(leaf - 1)].push_back(1);
        }
        return tree;
    };
    const auto hang = [](test_trees::Adjacency& tree, i32 below, i32 length) {
        for (i32 k = 0; k < length; ++k) {
            const auto added = static_cast<i32>(tree.size()) + 1;
            tree.push_back({below});
            tree[static_cast<std::size_t>(below - 1)].push_back(added);
            below = added;
        }
    };
    test_trees::Adjacency wide{{}};
    for (i32 length : {30, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21})
        hang(wide, 1, length);
    test_trees::Adjacency wider = wide;
    hang(wider, 2, 1);
    return "4\nStar24 " + test_trees::foText(star(24)) + "* 1\nStar26 " + test_trees::foText(star(26))
           + "* 2\nWide " + test_trees::foText(wide) + "* 3\nWider " + test_trees::foText(wider);
}

TEST_F(BatchCommand, CountPrintsNumbersPastSixtyFourBitsAndRefusesTooWideAPattern)
{
    const std::string library = (folder / "count.drg").string();
    std::ofstream(library, std::ios::binary) << countLibrary();
    // 25 * 24 * ... * 3: the 23 leaves onto distinct leaves.
    EXPECT_EQ(run({"count", library, "1", library, "2"}), 0) << err.str();
    EXPECT_EQ(out.str(), "7755605021665492992000000 substitutions\n");

    EXPECT_EQ(run({"count", library, "3", library, "4"}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: cannot count: the children of pattern vertex 1 have too many different "
                         "shapes, the count would track 6291456 states (at most 1048576)\n");
    EXPECT_EQ(out.str(), "");
}

TEST_F(BatchCommand, ProgressIsDrawnOnlyOnATerminal)
{
    ASSERT_EQ(run({"compare", a, "3", b, "1"}), 0);
    EXPECT_EQ(err.str(), "");

    terminal = true;
    ASSERT_EQ(run({"compare", a, "3", b, "1"}), 0);
    const std::string drawn = err.str();
    // Drawn as the substitutions are taken, a part of them at a time.
    EXPECT_EQ(drawn.rfind("\r", 0), 0u) << drawn;
    EXPECT_NE(drawn.find(" substitutions so far"), std::string::npos) << drawn;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), '\r') << "the line is wiped at the end";
}

} // namespace
