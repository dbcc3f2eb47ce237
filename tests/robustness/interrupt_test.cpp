// The batch command as a user runs it, in a child process: interrupted by a
// signal, and under a file-size limit.
#include "robust_support.h"

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstring>
#include <regex>
#include <thread>

using namespace robust_test;

namespace {

// Three legs into 150 legs by the general method: 3,307,800 substitutions,
// a run far longer than the test waits.
const std::string spiders = libraryText({{"Spider7", spider(3, 2)}, {"Spider301", spider(150, 2)}});

class BatchProgram : public RobustTest {
protected:
    void SetUp() override
    {
        RobustTest::SetUp();
        library = at("spiders.drg");
        writeFile(library, spiders);
        out = at("out.txt");
        err = at("err.txt");
    }
    std::vector<std::string> compare(const std::string& report) const
    {
        return {QM_CLI_PROGRAM, "compare", library, "1", library, "2", "--report", report};
    }

    std::string library, out, err;
};

std::vector<std::string> crlfLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find("\r\n", from)) != std::string::npos; from = end + 2)
        lines.push_back(text.substr(from, end - from));
    return lines;
}

// The lines with each time line cut to its label: two runs do not share a
// clock.
std::vector<std::string> withoutTimes(std::vector<std::string> lines)
{
    for (std::string& line : lines)
        for (const std::string label : {" Comparing started at: ", " Comparing finished at: ", " Time elapsed: "})
            if (line.starts_with(label))
                line = label;
    return lines;
}

class Interrupted : public BatchProgram, public ::testing::WithParamInterface<int> {};

TEST_P(Interrupted, TheRunStopsClosesItsSectionAndExitsWith130)
{
    const int signal = GetParam();
    const std::string report = at("report.rep");
    const Watchdog watchdog(60);
    const pid_t child = startProgram(compare(report), out, err);
    ASSERT_GT(child, 0);
    // Once substitutions are being written, the run is in its search.
    std::error_code error;
    while (fs::file_size(report, error) < 4096 || error)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, signal);
    const Exited exited = waitForExit(child);

    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, 130);
    EXPECT_EQ(readFile(out), "");
    const std::vector<std::string> lines = crlfLines(readFile(report));
    const std::regex substitution(R"( \d+\)  .*)");
    const auto written = std::count_if(lines.begin(), lines.end(),
                                       [&](const std::string& line) { return std::regex_match(line, substitution); });
    EXPECT_GT(written, 0);
    EXPECT_LT(written, 3'307'800);
    EXPECT_EQ(readFile(err), "quillmore-cli: the comparison was stopped; " + std::to_string(written)
                                 + " substitutions were written to " + report + "\n");
    ASSERT_GE(lines.size(), 7u);
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail[0], " Comparing stopped by the user.");
    EXPECT_EQ(tail[1], std::string(37, '_'));
    EXPECT_EQ(tail[2], " " + std::to_string(written) + " Substitutions found.");
    EXPECT_EQ(tail[3].rfind(" Comparing started at: ", 0), 0u) << tail[3];
    EXPECT_EQ(tail[4].rfind(" Comparing finished at: ", 0), 0u) << tail[4];
    EXPECT_EQ(tail[5].rfind(" Time elapsed: ", 0), 0u) << tail[5];
    EXPECT_EQ(tail[6], "[End of Section]");
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return info.param == SIGINT ? "SIGINT" : "SIGTERM"; });

// A file-size limit fails the write that crosses it, as a full disk would;
// the program says so and exits 1 instead of being killed by SIGXFSZ. The
// lines written before stay, the one cut short is taken back, and the next
// run appends a whole section after them.
TEST_F(BatchProgram, AFileSizeLimitEndsTheRunWithItsMessage)
{
    const std::string spidersSmall = libraryText({{"Spider7", spider(3, 2)}, {"Spider13", spider(4, 3)}});
    writeFile(library, spidersSmall);
    const std::string whole = at("whole.rep");
    ASSERT_EQ(waitForExit(startProgram(compare(whole), out, err)).code, 0) << readFile(err);
    const std::string section = readFile(whole);
    constexpr rlim_t room = 300;
    ASSERT_GT(section.size(), room);

    const std::string report = at("report.rep");
    const Exited exited = waitForExit(startProgram(compare(report), out, err, [] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_FSIZE, &limit);
    }));
    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, 1);
    EXPECT_EQ(readFile(out), "");
    EXPECT_EQ(readFile(err), "quillmore-cli: writing the report " + report + " failed: " + std::strerror(EFBIG) + "\n");
    const std::string kept = wholeLines(section.substr(0, room));
    EXPECT_EQ(readFile(report), kept);

    ASSERT_EQ(waitForExit(startProgram(compare(report), out, err)).code, 0) << readFile(err);
    const std::string appended = readFile(report);
    ASSERT_EQ(appended.rfind(kept, 0), 0u);
    EXPECT_EQ(withoutTimes(crlfLines(appended.substr(kept.size()))), withoutTimes(crlfLines(section)));
    EXPECT_TRUE(appended.ends_with("[End of Section]\r\n"));
}

} // namespace
