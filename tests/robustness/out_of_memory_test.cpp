// Large inputs under a small address-space limit, in a child process: the
// user sees "No Memory!!" and the program ends with an exit code, never a
// crash. Not under AddressSanitizer, which needs terabytes of address space.
#include "robust_support.h"

#include "core/memory.h"

#include <algorithm>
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

} // namespace
