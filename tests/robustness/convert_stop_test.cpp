// quillmore-cli convert stopped by SIGINT or SIGTERM while its input still
// comes: it writes nothing and ends with 130.
#include "robust_support.h"

#include <chrono>
#include <csignal>
#include <fcntl.h>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

using namespace robust_test;

namespace {

class ConvertStopped : public RobustTest, public ::testing::WithParamInterface<int> {};

TEST_P(ConvertStopped, WritesNothingAndExitsWith130)
{
    const Watchdog watchdog(60);
    const std::string pipe = at("trees.g6");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string output = at("trees.drg");
    writeFile(output, "old\n");
    const pid_t child =
        startProgram({QM_CLI_PROGRAM, "convert", pipe, "-o", output}, at("out.txt"), at("err.txt"));
    ASSERT_GT(child, 0);
    const int writer = ::open(pipe.c_str(), O_WRONLY); // waits for the child to open its end
    ASSERT_GE(writer, 0);
    const std::string trees = "Bg\nCs\n";
    ASSERT_EQ(::write(writer, trees.data(), trees.size()), static_cast<ssize_t>(trees.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    ::kill(child, GetParam());
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_EQ(::write(writer, trees.data(), trees.size()), static_cast<ssize_t>(trees.size()));
    ::close(writer);
    const Exited exited = waitForExit(child);

    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, 130);
    EXPECT_EQ(readFile(at("err.txt")), "quillmore-cli: stopped; nothing was written\n");
    EXPECT_EQ(readFile(output), "old\n");
    EXPECT_EQ(readFile(at("out.txt")), "");
}

INSTANTIATE_TEST_SUITE_P(Signals, ConvertStopped, ::testing::Values(SIGINT, SIGTERM),
                         [](const auto& info) { return std::string(info.param == SIGINT ? "SIGINT" : "SIGTERM"); });

} // namespace
