// Large inputs under a small address-space limit, in a child process: the
// user sees "No Memory!!" and the program ends with an exit code, never a
// crash. Not under AddressSanitizer, which needs terabytes of address space.
#include "robust_support.h"

#include "core/memory.h"

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <system_error>

using namespace robust_test;

namespace {

constexpr std::size_t megabyte = std::size_t{1} << 20;

// A Tree pattern of 13 vertices and a Tree target of 1,200,001 vertices.
const std::vector<Entry>& bigPair()
{
    static const std::vector<Entry> entries{{"Spider13", spider(3, 4)}, {"Spider1M", spider(3, 400'000)}};
    return entries;
}

class OutOfMemory : public RobustTest {
protected:
    void SetUp() override
    {
        if (QM_ADDRESS_SANITIZER)
            GTEST_SKIP() << "AddressSanitizer reserves more address space than any limit leaves";
        RobustTest::SetUp();
        library = at("big.drg");
        writeFile(library, libraryText(bigPair()));
        // The child starts the test program anew: a child forked from a
        // process that ran other tests first inherits the memory they freed,
        // still mapped, and would allocate from it past any limit.
        deathTestStyle = GTEST_FLAG_GET(death_test_style);
        GTEST_FLAG_SET(death_test_style, "threadsafe");
    }

    void TearDown() override
    {
        if (!deathTestStyle.empty()) // empty when SetUp skipped the test
            GTEST_FLAG_SET(death_test_style, deathTestStyle);
        RobustTest::TearDown();
    }

    // Limits the address space to what is in use now plus `headroom` (the
    // soft limit: endChild lifts it again).
    static void limitAddressSpace(std::size_t headroom)
    {
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = std::min<rlim_t>(addressSpaceInUse() + headroom, limit.rlim_max);
        setrlimit(RLIMIT_AS, &limit);
    }

    // Ends the child, with 0 when `problem` is empty. The child made the
    // test's folder itself and never returns to remove it, so it does so
    // here, with the memory it needs for that.
    [[noreturn]] void endChild(const std::string& problem)
    {
        std::fputs(problem.c_str(), stderr);
        rlimit limit{};
        getrlimit(RLIMIT_AS, &limit);
        limit.rlim_cur = limit.rlim_max;
        setrlimit(RLIMIT_AS, &limit);
        std::error_code ignored;
        fs::remove_all(folder, ignored);
        std::_Exit(problem.empty() ? 0 : 1);
    }

    std::string library;
    std::string deathTestStyle;
};

std::string messagesOf(const RecordingInterface& ui)
{
    std::string text;
    for (const auto& message : ui.messages)
        text += message.text + " / " + message.caption + "\n";
    return text;
}

// The run's tables for a big pattern in a big target do not fit: the run
// stops, says so and asks to end; the section written so far stays in the
// report.
TEST_F(OutOfMemory, AComparisonRunSaysNoMemoryAndEnds)
{
    Scene scene;
    scene.choose(library, 2, 2);
    const std::string report = at("report.rep");
    scene.workspace.reportPath = report;
    const auto limitedRun = [&] {
        qmtest::RunSetup setup;
        fixTimes(setup);
        setup.options.jobs = 2;
        limitAddressSpace(8 * megabyte);
        const bool completed = qmtest::runComparison(scene.workspace, scene.ui, 1, setup).completed();
        std::string problem;
        if (completed)
            problem += "the run completed\n";
        if (messagesOf(scene.ui) != "No Memory!! / Error!!\n")
            problem += "messages:\n" + messagesOf(scene.ui);
        if (!scene.ui.terminationRequested)
            problem += "no request to end\n";
        const std::string text = readFile(report);
        if (text.find("\r\n[New Section]\r\n") != 0 || text.find("No analytical Decision") == std::string::npos)
            problem += "the section's head is not on disk\n";
        if (text.find("[End of Section]") != std::string::npos)
            problem += "the section was ended\n";
        endChild(problem);
    };
    EXPECT_EXIT(limitedRun(), ::testing::ExitedWithCode(0), "");
}

// Choosing a graph too big for memory, under the front ends' guard.
TEST_F(OutOfMemory, ChoosingAGraphTooBigForMemorySaysNoMemory)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    ASSERT_EQ(qm::openLibrary(workspace, library, ui), 1);
    const auto limitedChoose = [&] {
        limitAddressSpace(16 * megabyte);
        const bool enough = qm::guardMemory(ui, [&] { qm::chooseGraph(workspace, 1, 2, ui); });
        std::string problem;
        if (enough)
            problem += "the graph was loaded\n";
        if (messagesOf(ui) != "No Memory!! / Error!!\n")
            problem += "messages:\n" + messagesOf(ui);
        endChild(problem);
    };
    EXPECT_EXIT(limitedChoose(), ::testing::ExitedWithCode(0), "");
}

// Runs the program with `args` and an address-space limit, stdout and stderr
// into files.
Exited runLimited(const std::vector<std::string>& args, std::size_t addressSpace, const std::string& out,
                  const std::string& err)
{
    return waitForExit(startProgram(args, out, err, [addressSpace] {
        const rlimit limit{addressSpace, addressSpace};
        setrlimit(RLIMIT_AS, &limit);
    }));
}

// The least address space in which the program starts, its shared libraries
// mapped (Qt's among them, for draw), to a megabyte.
std::size_t addressSpaceToStart(const std::string& out, const std::string& err)
{
    std::size_t fails = 0;
    std::size_t starts = 1024;
    while (starts - fails > 1) {
        const std::size_t middle = (fails + starts) / 2;
        const Exited exited = runLimited({QM_CLI_PROGRAM, "--version"}, middle * megabyte, out, err);
        (exited.normally && exited.code == 0 ? starts : fails) = middle;
    }
    return starts * megabyte;
}

TEST_F(OutOfMemory, TheBatchCommandSaysNoMemoryAndExitsWithOne)
{
    const std::string out = at("out.txt"), err = at("err.txt"), report = at("report.rep");
    const std::size_t toStart = addressSpaceToStart(out, err);
    const Exited exited = runLimited({QM_CLI_PROGRAM, "compare", library, "1", library, "2", "--report", report},
                                     toStart + 48 * megabyte, out, err);
    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal) << "\n" << readFile(err);
    EXPECT_EQ(exited.code, 1);
    EXPECT_EQ(readFile(out), "");
    EXPECT_EQ(readFile(err), "quillmore-cli: No Memory!! (Error!!)\n");
}

// In 32 MiB of address space, as on shared login nodes, every command
// starts (the batch command links no library too big for that) and answers
// what it answers without a limit, or "No Memory!!" with exit 1; only draw's
// PNG, whose plug-in maps Qt, may not start, and says so.
TEST_F(OutOfMemory, EveryCommandAnswersInThirtyTwoMegabytes)
{
    const std::string examples = std::string(QM_SAMPLE_DATA_DIR) + "/examples.drg";
    const std::string shapes = std::string(QM_SAMPLE_DATA_DIR) + "/shapes.drg";
    const std::string out = at("out.txt"), err = at("err.txt"), written = at("written");
    const std::string script = at("script.txt");
    writeFile(script, "report " + at("session.rep") + "\nopen 1 " + examples + "\nopen 2 " + examples +
                          "\nchoose 1 1\nchoose 2 3\ncompare --overwrite\nroot 1 2\ncompare\n");
    const std::vector<std::vector<std::string>> commands{
        {"--version"},
        {"--help"},
        {"list", examples},
        {"count", examples, "1", examples, "3"},
        {"compare", examples, "1", examples, "3", "--report", at("compare.rep"), "--overwrite"},
        {"table", shapes, examples},
        {"convert", examples, "--to", "graph6", "-o", written},
        {"session", script},
        {"draw", examples, "3", "--root", "2", "-o", written + ".svg"},
        {"draw", examples, "3", "-o", "-"},
    };
    const std::string noMemory = "quillmore-cli: No Memory!! (Error!!)\n";
    for (const auto& command : commands) {
        SCOPED_TRACE(::testing::PrintToString(command));
        std::vector<std::string> args{QM_CLI_PROGRAM};
        args.insert(args.end(), command.begin(), command.end());
        const std::string file = command.back().starts_with(written) ? command.back() : std::string();
        const Exited free = runLimited(args, std::size_t{1} << 40, out, err);
        ASSERT_TRUE(free.normally && free.code == 0) << readFile(err);
        const std::string answer = readFile(out);
        const std::string bytes = file.empty() ? std::string() : readFile(file);
        fs::remove(file.empty() ? at("none") : file);

        const Exited limited = runLimited(args, 32 * megabyte, out, err);
        ASSERT_TRUE(limited.normally) << "killed by signal " << signalName(limited.signal) << "\n" << readFile(err);
        if (limited.code == 0) {
            EXPECT_EQ(readFile(out), answer);
            EXPECT_EQ(readFile(err), "");
            if (!file.empty()) {
                EXPECT_EQ(readFile(file), bytes);
            }
        } else {
            // What went to standard output before memory ran out, if any,
            // is the start of the answer.
            EXPECT_EQ(limited.code, 1);
            EXPECT_EQ(readFile(err), noMemory);
            EXPECT_TRUE(answer.starts_with(readFile(out))) << readFile(out);
            EXPECT_FALSE(!file.empty() && fs::exists(file));
        }
    }
    // The plug-in that paints a PNG does not fit: said, exit 1, nothing written.
    const Exited png = runLimited({QM_CLI_PROGRAM, "draw", examples, "3", "-o", written + ".png"}, 32 * megabyte,
                                  out, err);
    ASSERT_TRUE(png.normally) << "killed by signal " << signalName(png.signal);
    EXPECT_EQ(png.code, 1);
    EXPECT_TRUE(readFile(err).starts_with("quillmore-cli: ")) << readFile(err);
    EXPECT_FALSE(fs::exists(written + ".png"));
}

// A picture of 1,200,001 vertices under limits from too tight for the tree
// to ample for threads beside the writing one (which start only where half
// the limit holds their stacks): a whole SVG file, or "No Memory!!", exit 1
// and no file; never a crash on any thread.
TEST_F(OutOfMemory, DrawSaysNoMemoryAndWritesNothing)
{
    const std::string out = at("out.txt"), err = at("err.txt"), picture = at("spider.svg");
    int drawn = 0, refused = 0;
    for (const std::size_t limit : {24, 104, 112, 160, 640}) {
        SCOPED_TRACE(::testing::Message() << limit << " MiB");
        const Exited exited =
            runLimited({QM_CLI_PROGRAM, "draw", library, "2", "-o", picture}, limit * megabyte, out, err);
        ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal) << "\n" << readFile(err);
        EXPECT_EQ(readFile(out), "");
        if (exited.code == 0) {
            ++drawn;
            EXPECT_EQ(readFile(err), "");
            const std::string svg = readFile(picture);
            EXPECT_TRUE(svg.ends_with("</g>\n</svg>\n"));
            EXPECT_EQ(static_cast<std::size_t>(std::count(svg.begin(), svg.end(), '\n')), 6 + 4 * 1'200'001 - 1 + 2);
        } else {
            ++refused;
            EXPECT_EQ(exited.code, 1);
            EXPECT_EQ(readFile(err), "quillmore-cli: No Memory!! (Error!!)\n");
        }
        fs::remove(picture);
        // Nothing left beside it either.
        for (const auto& entry : fs::directory_iterator(folder))
            EXPECT_FALSE(entry.path().filename().string().starts_with(".spider.svg")) << entry.path();
    }
    EXPECT_GT(drawn, 0);
    EXPECT_GT(refused, 0);
}

} // namespace
