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
#include <utility>
#include <vector>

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

// True once `child` has `path` open.
bool holdsOpen(pid_t child, const fs::path& path)
{
    std::error_code error;
    for (const auto& entry : fs::directory_iterator("/proc/" + std::to_string(child) + "/fd", error))
        if (fs::read_symlink(entry.path(), error) == path)
            return true;
    return false;
}

// A stop while a command waits for the writer of a FIFO it opened ends it
// at once, with 130 and the command's words, and no output.
struct WaitingCommand {
    const char* name;
    std::vector<std::string> (*args)(const std::string& pipe, const std::string& library, const std::string& output);
    std::string message; // after "quillmore-cli: "; PIPE and OUTPUT stand for the paths
};

class StoppedWhileOpening : public RobustTest, public ::testing::WithParamInterface<WaitingCommand> {};

TEST_P(StoppedWhileOpening, EndsTheCommandAtOnceWith130)
{
    const WaitingCommand& c = GetParam();
    const Watchdog watchdog(60);
    const std::string pipe = at("trees.g6");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    const std::string library = at("trees.drg");
    writeFile(library, libraryText({{"Path3", chain(3)}, {"Path4", chain(4)}}));
    const std::string output = at("output.old");
    writeFile(output, "old\n");
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signalName(signal));
        const pid_t child = startProgram(c.args(pipe, library, output), at("out.txt"), at("err.txt"));
        ASSERT_GT(child, 0);
        while (!holdsOpen(child, pipe))
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        ::kill(child, signal);
        const Exited exited = waitForExit(child);

        ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
        EXPECT_EQ(exited.code, 130);
        std::string expected = "quillmore-cli: " + c.message + "\n";
        for (const auto& [name, path] : {std::pair{"PIPE", pipe}, std::pair{"OUTPUT", output}})
            if (const auto place = expected.find(name); place != std::string::npos)
                expected.replace(place, std::string(name).size(), path);
        EXPECT_EQ(readFile(at("err.txt")), expected);
        EXPECT_EQ(readFile(at("out.txt")), "");
        EXPECT_EQ(readFile(output), "old\n");
    }
}

const WaitingCommand waitingCommands[] = {
        WaitingCommand{"List", [](const std::string& pipe, const std::string&, const std::string&) {
                           return std::vector<std::string>{QM_CLI_PROGRAM, "list", pipe};
                       }, "stopped while opening the library PIPE"},
        WaitingCommand{"Count", [](const std::string& pipe, const std::string& library, const std::string&) {
                           return std::vector<std::string>{QM_CLI_PROGRAM, "count", pipe, "1", library, "2"};
                       }, "stopped while opening the library PIPE"},
        WaitingCommand{"Compare", [](const std::string& pipe, const std::string& library, const std::string& output) {
                           return std::vector<std::string>{QM_CLI_PROGRAM, "compare", library, "1", pipe, "1",
                                                           "--report", output};
                       }, "stopped while opening the library PIPE"},
        WaitingCommand{"Convert", [](const std::string& pipe, const std::string&, const std::string& output) {
                           return std::vector<std::string>{QM_CLI_PROGRAM, "convert", pipe, "-o", output, "--to",
                                                           "drg"};
                       }, "stopped; nothing was written"},
        WaitingCommand{"Table", [](const std::string& pipe, const std::string& library, const std::string&) {
                           return std::vector<std::string>{QM_CLI_PROGRAM, "table", library, pipe};
                       }, "the table was stopped; 0 rows were written to standard output"},
        WaitingCommand{"TableToAFile", [](const std::string& pipe, const std::string& library, const std::string& output) {
                           return std::vector<std::string>{QM_CLI_PROGRAM, "table", pipe, library, "--output", output};
                       }, "the table was stopped; OUTPUT was left as it was"},
        WaitingCommand{"Draw", [](const std::string& pipe, const std::string&, const std::string& output) {
                           return std::vector<std::string>{QM_CLI_PROGRAM, "draw", pipe, "1", "-o", output + ".svg"};
                       }, "stopped while opening the library PIPE"}
};

INSTANTIATE_TEST_SUITE_P(Commands, StoppedWhileOpening, ::testing::ValuesIn(waitingCommands),
    [](const auto& info) { return std::string(info.param.name); });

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
