// The table command as a user runs it, in a child process: stopped by a
// signal in the middle, and writing where writes fail.
#include "robust_support.h"
#include "all_trees.h"

#include <chrono>
#include <cstdlib>
#include <csignal>
#include <thread>

using namespace robust_test;

namespace {

// All 3,159 trees of 14 vertices against each other, as nauty's generator
// writes them (sparse6; a library of them where it is not installed): ten
// million pairs, a table far longer than the test waits.
class TableProgram : public RobustTest {
protected:
    void SetUp() override
    {
        RobustTest::SetUp();
        library = at("trees14.s6");
        if (std::system(("nauty-gentreeg -q 14 > " + library + " 2>/dev/null").c_str()) != 0) {
            library = at("trees14.drg");
            std::vector<Entry> entries;
            for (auto& tree : test_trees::allTrees(14))
                entries.push_back({"G" + std::to_string(entries.size() + 1), std::move(tree)});
            writeFile(library, libraryText(entries));
        }
        out = at("out.txt");
        err = at("err.txt");
    }
    std::vector<std::string> table(std::vector<std::string> options = {}) const
    {
        std::vector<std::string> args{QM_CLI_PROGRAM, "table", library, library, "--jobs", "2"};
        args.insert(args.end(), options.begin(), options.end());
        return args;
    }

    std::string library, out, err;
};

std::vector<std::string> lines(const std::string& text)
{
    std::vector<std::string> result;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find('\n', from)) != std::string::npos; from = end + 1)
        result.push_back(text.substr(from, end - from));
    EXPECT_EQ(from, text.size()) << "the last row is whole";
    return result;
}

class TableInterrupted : public TableProgram, public ::testing::WithParamInterface<int> {};

TEST_P(TableInterrupted, TheRowsWrittenAreWholeAndInOrder)
{
    const Watchdog watchdog(60);
    const pid_t child = startProgram(table(), out, err);
    ASSERT_GT(child, 0);
    std::error_code error;
    while (fs::file_size(out, error) < 65536 || error)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, GetParam());
    const Exited exited = waitForExit(child);

    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, GetParam() == SIGHUP ? 129 : 130);
    const std::vector<std::string> rows = lines(readFile(out));
    ASSERT_GT(rows.size(), 1u);
    EXPECT_EQ(rows[0].rfind("pattern_entry\t", 0), 0u);
    const std::size_t written = rows.size() - 1;
    EXPECT_LT(written, std::size_t{3159} * 3159);
    for (std::size_t k = 0; k < written; ++k) {
        const std::string expected = std::to_string(k / 3159 + 1) + "\tG" + std::to_string(k / 3159 + 1) + "\t14\t"
                                     + std::to_string(k % 3159 + 1) + "\tG" + std::to_string(k % 3159 + 1) + "\t14\t";
        ASSERT_EQ(rows[k + 1].rfind(expected, 0), 0u) << rows[k + 1];
        ASSERT_TRUE(rows[k + 1].ends_with("\tok")) << rows[k + 1];
    }
    EXPECT_EQ(readFile(err), "quillmore-cli: the table was stopped; " + std::to_string(written)
                                 + " rows were written to standard output\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, TableInterrupted, ::testing::Values(SIGINT, SIGTERM, SIGHUP),
                         [](const auto& info) {
                             return std::string(info.param == SIGINT ? "SIGINT" : info.param == SIGTERM ? "SIGTERM" : "SIGHUP");
                         });

TEST_F(TableProgram, AFullDiskEndsTheTableWithTheReason)
{
    if (!fs::exists("/dev/full"))
        GTEST_SKIP() << "no device that is always full";
    const Watchdog watchdog(60);
    for (const bool toStandardOutput : {false, true}) {
        SCOPED_TRACE(toStandardOutput ? "standard output" : "--output");
        const pid_t child = toStandardOutput ? startProgram(table(), "/dev/full", err)
                                             : startProgram(table({"--output", "/dev/full"}), out, err);
        const Exited exited = waitForExit(child);
        ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
        EXPECT_EQ(exited.code, 1);
        EXPECT_EQ(readFile(err), "quillmore-cli: writing the table to "
                                     + std::string(toStandardOutput ? "standard output" : "/dev/full")
                                     + " failed: No space left on device\n");
    }
}

// A reader that goes away, as head does: SIGPIPE ends the table quietly; where
// SIGPIPE is ignored, the failed write is told.
TEST_F(TableProgram, AClosedPipeEndsTheTable)
{
    const Watchdog watchdog(60);
    for (const bool ignored : {false, true}) {
        SCOPED_TRACE(ignored ? "SIGPIPE ignored" : "SIGPIPE as it comes");
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        const pid_t child = startProgram(table(), out, err, [&] {
            dup2(ends[1], STDOUT_FILENO);
            close(ends[0]);
            close(ends[1]);
            if (ignored)
                signal(SIGPIPE, SIG_IGN);
        });
        close(ends[1]);
        char start[4096];
        EXPECT_GT(read(ends[0], start, sizeof start), 0);
        close(ends[0]);
        const Exited exited = waitForExit(child);
        if (ignored) {
            ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
            EXPECT_EQ(exited.code, 1);
            EXPECT_EQ(readFile(err), "quillmore-cli: writing the table to standard output failed: Broken pipe\n");
        } else {
            EXPECT_FALSE(exited.normally);
            EXPECT_EQ(exited.signal, SIGPIPE);
            EXPECT_EQ(readFile(err), "");
        }
    }
}

} // namespace
