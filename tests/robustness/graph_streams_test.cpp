// Graphs from streams in the batch command: convert stopped by SIGINT or
// SIGTERM while its input still comes writes nothing and ends with 130; a
// library or graphs from a standard input that cannot be read is a failure
// with its reason.
#include "robust_support.h"

#include <cerrno>
#include <chrono>
#include <cstring>
#include <csignal>
#include <functional>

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
    // The stop ends the wait for more at once: the program may be gone
    // before the rest comes.
    const auto oldHandler = std::signal(SIGPIPE, SIG_IGN);
    const ssize_t more = ::write(writer, trees.data(), trees.size());
    EXPECT_TRUE(more == static_cast<ssize_t>(trees.size()) || (more < 0 && errno == EPIPE)) << std::strerror(errno);
    std::signal(SIGPIPE, oldHandler);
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

struct Unreadable {
    const char* name;
    std::function<void(const fs::path&)> prepare; // run in the child
    std::string reason;
};

class UnreadableStandardInputAsLibrary : public RobustTest, public ::testing::WithParamInterface<Unreadable> {};

TEST_P(UnreadableStandardInputAsLibrary, IsAFailureWithItsReason)
{
    const Unreadable& c = GetParam();
    writeFile(at("write-only.g6"), "Bg\n");
    const fs::path here = folder;
    const Watchdog watchdog(60);
    const struct {
        std::vector<std::string> args;
        std::string what;
    } commands[] = {
        {{QM_CLI_PROGRAM, "list", "-"}, "the library -"},
        {{QM_CLI_PROGRAM, "count", "-", "1", "-", "1"}, "the library -"},
        {{QM_CLI_PROGRAM, "convert", "-"}, "standard input"},
    };
    for (const auto& command : commands) {
        SCOPED_TRACE(command.args[1]);
        const Exited exited =
            waitForExit(startProgram(command.args, at("out.txt"), at("err.txt"), [&] { c.prepare(here); }));
        ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
        EXPECT_EQ(exited.code, 1);
        EXPECT_EQ(readFile(at("err.txt")), "quillmore-cli: cannot open " + command.what + ": " + c.reason + "\n");
        EXPECT_EQ(readFile(at("out.txt")), "");
    }
}

void standardInputFrom(const fs::path& file, int flags)
{
    const int descriptor = ::open(file.c_str(), flags);
    ::dup2(descriptor, STDIN_FILENO);
    ::close(descriptor);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnreadableStandardInputAsLibrary,
    ::testing::Values(Unreadable{"Closed", [](const fs::path&) { ::close(STDIN_FILENO); }, "standard input is closed"},
                      Unreadable{"AFolder", [](const fs::path& folder) { standardInputFrom(folder, O_RDONLY); },
                                 std::strerror(EISDIR)},
                      Unreadable{"OpenOnlyForWriting",
                                 [](const fs::path& folder) { standardInputFrom(folder / "write-only.g6", O_WRONLY); },
                                 std::strerror(EBADF)}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
