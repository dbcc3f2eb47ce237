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

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace robust_test;

namespace {

// Three legs into 250 legs by the general method: 15,438,000 substitutions,
// a run far longer than the test waits (seconds on one thread).
constexpr std::int64_t allSubstitutions = 250 * 249 * 248;
const std::string spiders = libraryText({{"Spider7", spider(3, 2)}, {"Spider501", spider(250, 2)}});
// Entry 1 embeds into entry 2 in a moment.
const std::string smallSpiders = libraryText({{"Spider7", spider(3, 2)}, {"Spider13", spider(4, 3)}});

// Centres in a path, each with legs of 1 to `legs` vertices and two of 30
// (one more leg of 1 in the target): a count of a minute or more, whose
// answer fits 64 bits.
Adjacency legsOfEveryLength(i32 legs, i32 centres, bool target)
{
    Adjacency tree{{}};
    const auto hang = [&](i32 below, i32 length) {
        for (i32 k = 0; k < length; ++k) {
            const auto added = static_cast<i32>(tree.size()) + 1;
            tree.push_back({below});
            tree[static_cast<std::size_t>(below - 1)].push_back(added);
            below = added;
        }
    };
    i32 centre = 1;
    for (i32 c = 0; c < centres; ++c) {
        if (c > 0) {
            hang(centre, 1);
            centre = static_cast<i32>(tree.size());
        }
        for (i32 length = 1; length <= legs; ++length)
            hang(centre, length);
        hang(centre, 30);
        hang(centre, 30);
        if (target)
            hang(centre, 1);
    }
    return tree;
}

const std::string slowCount =
    libraryText({{"Legs", legsOfEveryLength(18, 1, false)}, {"Centres", legsOfEveryLength(18, 100, true)}});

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
    std::vector<std::string> compare(const std::string& report, const std::string& jobs = {}) const
    {
        std::vector<std::string> args{QM_CLI_PROGRAM, "compare", library, "1", library, "2", "--report", report};
        if (!jobs.empty())
            args.insert(args.end(), {"--jobs", jobs});
        return args;
    }
    std::vector<std::string> count()
    {
        const std::string counted = at("count.drg");
        writeFile(counted, slowCount);
        return {QM_CLI_PROGRAM, "count", counted, "1", counted, "2"};
    }
    // A session whose fourth line runs the comparison of compare().
    std::vector<std::string> session(const std::string& report)
    {
        const std::string script = at("session.txt");
        writeFile(script, "open 1 " + library + "\nopen 2 " + library + "\nchoose 1 1\nchoose 2 2\nreport " + report
                              + "\ncompare\ncompare\n");
        return {QM_CLI_PROGRAM, "session", script};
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

// Once substitutions are being written, the run is in its search.
void waitForSubstitutions(const std::string& report)
{
    std::error_code error;
    while (fs::file_size(report, error) < 4096 || error)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
}

// The signal once, or twice a few milliseconds apart, as coreutils' timeout
// sends it (to the program, then to its process group).
void sendStop(pid_t child, int signal, bool twice)
{
    kill(child, signal);
    if (twice) {
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
        kill(child, signal);
    }
}

// Checks that the report ends with a stopped tail and returns how many
// substitutions it holds.
std::int64_t expectStoppedSection(const std::string& report)
{
    const std::vector<std::string> lines = crlfLines(readFile(report));
    const std::regex substitution(R"( \d+\)  .*)");
    const auto written = std::count_if(lines.begin(), lines.end(),
                                       [&](const std::string& line) { return std::regex_match(line, substitution); });
    EXPECT_GT(written, 0);
    EXPECT_LT(written, allSubstitutions);
    EXPECT_GE(lines.size(), 7u);
    if (lines.size() < 7)
        return written;
    const std::vector<std::string> tail(lines.end() - 7, lines.end());
    EXPECT_EQ(tail[0], " Comparing stopped by the user.");
    EXPECT_EQ(tail[1], std::string(37, '_'));
    EXPECT_EQ(tail[2], " " + std::to_string(written) + " Substitutions found.");
    EXPECT_EQ(tail[3].rfind(" Comparing started at: ", 0), 0u) << tail[3];
    EXPECT_EQ(tail[4].rfind(" Comparing finished at: ", 0), 0u) << tail[4];
    EXPECT_EQ(tail[5].rfind(" Time elapsed: ", 0), 0u) << tail[5];
    EXPECT_EQ(tail[6], "[End of Section]");
    return written;
}

struct Stop {
    const char* name;
    int signal;
    bool twice;
    // 128 + SIGINT for either of Ctrl-C and kill, 128 + SIGHUP for a hangup,
    // as shells tell them.
    int exitCode() const { return signal == SIGHUP ? 129 : 130; }
};

class Interrupted : public BatchProgram, public ::testing::WithParamInterface<Stop> {
protected:
    // Starts `args`, a run writing `report`, stops it once substitutions
    // are on disk, and checks that it closed its section and said so on
    // stderr after `where`.
    void expectStoppedRun(const std::vector<std::string>& args, const std::string& report, const std::string& where)
    {
        const Stop& stop = GetParam();
        const Watchdog watchdog(60);
        const pid_t child = startProgram(args, out, err);
        ASSERT_GT(child, 0);
        waitForSubstitutions(report);
        sendStop(child, stop.signal, stop.twice);
        const Exited exited = waitForExit(child);

        ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
        EXPECT_EQ(exited.code, stop.exitCode());
        EXPECT_EQ(readFile(out), "");
        const std::int64_t written = expectStoppedSection(report);
        EXPECT_EQ(readFile(err), where + "the comparison was stopped; " + std::to_string(written)
                                     + " substitutions were written to " + report + "\n");
    }
};

TEST_P(Interrupted, TheRunStopsClosesItsSectionAndExitsWith130)
{
    const std::string report = at("report.rep");
    expectStoppedRun(compare(report), report, "quillmore-cli: ");
}

TEST_P(Interrupted, ASessionStopsAtItsRunningCompare)
{
    const std::string report = at("report.rep");
    expectStoppedRun(session(report), report, at("session.txt") + ":6: ");
}

TEST_P(Interrupted, TheCountStopsAndPrintsNoNumber)
{
    const Stop& stop = GetParam();
    const Watchdog watchdog(60);
    const pid_t child = startProgram(count(), out, err);
    ASSERT_GT(child, 0);
    // Reading the libraries takes milliseconds; the count takes minutes.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    const auto sent = std::chrono::steady_clock::now();
    sendStop(child, stop.signal, stop.twice);
    const Exited exited = waitForExit(child);

    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, stop.exitCode());
    EXPECT_LT(std::chrono::steady_clock::now() - sent, std::chrono::seconds(2));
    EXPECT_EQ(readFile(out), "");
    EXPECT_EQ(readFile(err), "quillmore-cli: the count was stopped before it finished; no number was printed\n");
}

INSTANTIATE_TEST_SUITE_P(Signals, Interrupted,
                         ::testing::Values(Stop{"SIGINT", SIGINT, false}, Stop{"SIGTERM", SIGTERM, false},
                                           Stop{"SIGINTTwice", SIGINT, true}, Stop{"SIGTERMTwice", SIGTERM, true},
                                           Stop{"SIGHUP", SIGHUP, false}),
                         [](const auto& info) { return std::string(info.param.name); });

// Under nohup a hangup is ignored from the start, and stays so: the count
// goes on until a SIGTERM stops it.
TEST_F(BatchProgram, AHangupIgnoredFromTheStartStaysIgnored)
{
    const Watchdog watchdog(60);
    const pid_t child = startProgram(count(), out, err, [] { std::signal(SIGHUP, SIG_IGN); });
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    kill(child, SIGHUP);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    kill(child, SIGTERM);
    const Exited exited = waitForExit(child);
    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, 130) << "stopped by SIGTERM, not by the hangup";
    EXPECT_EQ(readFile(err), "quillmore-cli: the count was stopped before it finished; no number was printed\n");
}

// coreutils' timeout itself: its signal reaches the program twice, and the
// program ends as a single signal ends it.
TEST_F(BatchProgram, UnderTimeoutTheRunAndTheCountEndAsStopped)
{
    if (!fs::exists("/usr/bin/timeout"))
        GTEST_SKIP() << "no coreutils timeout";
    const Watchdog watchdog(60);
    const std::string report = at("report.rep");
    for (auto args : {compare(report, "1"), count()}) {
        SCOPED_TRACE(args[1]);
        args.insert(args.begin(), {"/usr/bin/timeout", "--preserve-status", "0.5"});
        const Exited exited = waitForExit(startProgram(args, out, err));
        ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
        EXPECT_EQ(exited.code, 130) << readFile(err);
        EXPECT_EQ(readFile(out), "");
    }
    expectStoppedSection(report);
}

// A program whose standard error is a pipe that nobody reads and that is
// full already: it blocks at its first message, so a test can signal it
// again after its run has stopped.
struct Blocked {
    pid_t child = -1;
    int reader = -1;
};

Blocked startWithFullErrors(const std::vector<std::string>& args, const std::string& out)
{
    Blocked blocked;
    int ends[2];
    if (pipe(ends) != 0)
        return blocked;
    const int flags = fcntl(ends[1], F_GETFL);
    fcntl(ends[1], F_SETFL, flags | O_NONBLOCK);
    const std::string chunk(4096, 'x');
    while (write(ends[1], chunk.data(), chunk.size()) > 0) {
    }
    fcntl(ends[1], F_SETFL, flags);
    blocked.child = startProgram(args, out, "/dev/null", [&] {
        dup2(ends[1], STDERR_FILENO);
        close(ends[0]);
    });
    close(ends[1]);
    blocked.reader = ends[0];
    return blocked;
}

TEST_F(BatchProgram, ASecondSignalASecondLaterEndsTheProgramAtOnce)
{
    const Watchdog watchdog(60);
    const std::string report = at("report.rep");
    for (const auto& args : {compare(report), count()}) {
        SCOPED_TRACE(args[1]);
        const Blocked blocked = startWithFullErrors(args, out);
        ASSERT_GT(blocked.child, 0);
        if (args[1] == "compare")
            waitForSubstitutions(report);
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
        kill(blocked.child, SIGINT);
        if (args[1] == "compare")
            while (!readFile(report).ends_with("[End of Section]\r\n"))
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        std::this_thread::sleep_for(std::chrono::milliseconds(1100));
        kill(blocked.child, SIGINT);
        const Exited exited = waitForExit(blocked.child);
        close(blocked.reader);
        EXPECT_FALSE(exited.normally) << "exit code " << exited.code;
        EXPECT_EQ(exited.signal, SIGINT) << signalName(exited.signal);
    }
}

// Two runs appending to one report: the second, a compare or a session's,
// is refused while the first writes, and the first's section stays whole
// and alone; once it is closed the next run appends after it.
TEST_F(BatchProgram, ASecondRunIntoAReportBeingWrittenIsRefused)
{
    const Watchdog watchdog(60);
    const std::string report = at("report.rep");
    const std::string small = at("small.drg");
    writeFile(small, smallSpiders);
    const pid_t first = startProgram(compare(report), out, err);
    ASSERT_GT(first, 0);
    waitForSubstitutions(report);

    const std::string script = at("second.txt");
    writeFile(script, "open 1 " + small + "\nopen 2 " + small + "\nchoose 1 1\nchoose 2 2\nreport " + report
                          + "\ncompare\n");
    const std::string refused = "The report \"" + report + "\" is being written by another run; nothing was written.\n";
    const struct {
        std::vector<std::string> args;
        std::string where;
    } seconds[] = {
        {{QM_CLI_PROGRAM, "compare", small, "1", small, "2", "--report", report}, "quillmore-cli: "},
        {{QM_CLI_PROGRAM, "compare", small, "1", small, "2", "--report", report, "--overwrite"}, "quillmore-cli: "},
        {{QM_CLI_PROGRAM, "session", script}, script + ":6: "},
    };
    const std::string secondOut = at("second-out.txt"), secondErr = at("second-err.txt");
    for (const auto& second : seconds) {
        SCOPED_TRACE(second.args.back());
        const Exited exited = waitForExit(startProgram(second.args, secondOut, secondErr));
        ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
        EXPECT_EQ(exited.code, 1);
        EXPECT_EQ(readFile(secondErr), second.where + refused);
        EXPECT_EQ(readFile(secondOut), "");
    }

    kill(first, SIGINT);
    ASSERT_EQ(waitForExit(first).code, 130);
    const std::string whole = readFile(report);
    expectStoppedSection(report);
    const auto sections = [](const std::string& text) {
        std::size_t count = 0;
        for (std::size_t at = text.find("[New Section]"); at != std::string::npos; at = text.find("[New Section]", at + 1))
            ++count;
        return count;
    };
    EXPECT_EQ(sections(whole), 1u);

    ASSERT_EQ(waitForExit(startProgram(seconds[0].args, secondOut, secondErr)).code, 0) << readFile(secondErr);
    const std::string appended = readFile(report);
    EXPECT_EQ(appended.rfind(whole, 0), 0u);
    EXPECT_EQ(sections(appended), 2u);
    EXPECT_TRUE(appended.ends_with("[End of Section]\r\n"));
}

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

// Standard output is a report file like the others: a file it is
// redirected to keeps only whole lines.
TEST_F(BatchProgram, AReportOnStandardOutputUnderAFileSizeLimitEndsWithAWholeLine)
{
    writeFile(library, libraryText({{"Spider7", spider(3, 2)}, {"Spider13", spider(4, 3)}}));
    const std::string whole = at("whole.rep");
    ASSERT_EQ(waitForExit(startProgram(compare("-"), whole, err)).code, 0) << readFile(err);
    const std::string section = readFile(whole);
    constexpr rlim_t room = 300;
    ASSERT_GT(section.size(), room);
    ASSERT_NE(section.substr(0, room).back(), '\n');

    const Exited exited = waitForExit(startProgram(compare("-"), out, err, [] {
        std::signal(SIGXFSZ, SIG_DFL);
        const rlimit limit{room, room};
        setrlimit(RLIMIT_FSIZE, &limit);
    }));
    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, 1);
    EXPECT_EQ(readFile(err),
              "quillmore-cli: writing the report standard output failed: " + std::string(std::strerror(EFBIG)) + "\n");
    EXPECT_EQ(readFile(out), wholeLines(section.substr(0, room)));
}


// A script on standard input that cannot be read at all is a failure with
// its reason, not an empty session.
struct UnreadableInput {
    const char* name;
    std::function<void(const fs::path& folder)> prepare; // in the child, before the program starts
    std::string message;
};

class UnreadableStandardInput : public BatchProgram, public ::testing::WithParamInterface<UnreadableInput> {};

TEST_P(UnreadableStandardInput, IsAFailureWithItsReason)
{
    const UnreadableInput& c = GetParam();
    writeFile(at("write-only.txt"), "compare\n");
    const fs::path here = folder;
    const Watchdog watchdog(60);
    const Exited exited = waitForExit(
        startProgram({QM_CLI_PROGRAM, "session", "-"}, out, err, [&] { c.prepare(here); }));
    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, 1);
    EXPECT_EQ(readFile(err), "quillmore-cli: " + c.message + "\n");
    EXPECT_EQ(readFile(out), "");
}

// Descriptor 0 replaced by `file` opened with `flags`.
void standardInputFrom(const fs::path& file, int flags)
{
    const int descriptor = open(file.c_str(), flags);
    dup2(descriptor, STDIN_FILENO);
    close(descriptor);
}

INSTANTIATE_TEST_SUITE_P(
    Inputs, UnreadableStandardInput,
    ::testing::Values(
        UnreadableInput{"Closed", [](const fs::path&) { close(STDIN_FILENO); },
                        "cannot open the script -: standard input is closed"},
        UnreadableInput{"AFolder", [](const fs::path& folder) { standardInputFrom(folder, O_RDONLY); },
                        "cannot open the script -: " + std::string(std::strerror(EISDIR))},
        UnreadableInput{"OpenOnlyForWriting",
                        [](const fs::path& folder) { standardInputFrom(folder / "write-only.txt", O_WRONLY); },
                        "reading the script - failed: " + std::string(std::strerror(EBADF))}),
    [](const auto& info) { return std::string(info.param.name); });

// A script read from standard input is an input of the run like a named one.
TEST_F(BatchProgram, AScriptOnStandardInputIsNeverItsReport)
{
    writeFile(library, smallSpiders);
    const std::string script = at("script.txt");
    const std::string text = "open 1 " + library + "\nopen 2 " + library + "\nchoose 1 1\nchoose 2 2\nreport "
                             + script + "\ncompare --overwrite\n";
    writeFile(script, text);
    const Watchdog watchdog(60);
    const Exited exited = waitForExit(startProgram({QM_CLI_PROGRAM, "session", "-"}, out, err,
                                                   [&] { standardInputFrom(script, O_RDONLY); }));
    EXPECT_EQ(exited.code, 1);
    EXPECT_EQ(readFile(err), "-:6: The report \"" + script
                                 + "\" is the same file as the script on standard input, which the run reads; "
                                   "nothing was written.\n");
    EXPECT_EQ(readFile(script), text);
}

// A library read from standard input is an input of the run too: a report
// that is its file, by any name, is refused and the library stays whole,
// for a compare and for a session.
TEST_F(BatchProgram, ALibraryOnStandardInputIsNeverItsReport)
{
    writeFile(library, smallSpiders);
    const std::string script = at("script.txt");
    const Watchdog watchdog(60);
    for (const std::string& report : {std::string("/dev/stdin"), std::string("/proc/self/fd/0"), library}) {
        for (const bool inSession : {false, true}) {
            SCOPED_TRACE(report + (inSession ? " in a session" : ""));
            writeFile(script, "open 1 -\nopen 2 -\nchoose 1 1\nchoose 2 2\nreport " + report
                                  + "\ncompare --overwrite\n");
            const std::vector<std::string> args =
                inSession ? std::vector<std::string>{QM_CLI_PROGRAM, "session", script}
                          : std::vector<std::string>{QM_CLI_PROGRAM, "compare", "-", "1", "-", "2", "--report", report,
                                                     "--overwrite"};
            const Exited exited =
                waitForExit(startProgram(args, out, err, [&] { standardInputFrom(library, O_RDONLY); }));
            ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
            EXPECT_EQ(exited.code, 1);
            EXPECT_EQ(readFile(err), (inSession ? script + ":6: " : std::string("quillmore-cli: ")) + "The report \""
                                         + report
                                         + "\" is the same file as the library read from standard input, which the "
                                           "run reads; nothing was written.\n");
            EXPECT_EQ(readFile(library), smallSpiders);
        }
    }
}

// SIGINT or SIGTERM while a session waits for its next line (the writer
// keeps the pipe open and writes no more) ends it with exit 130, SIGHUP
// with 129; what the lines before did stays.
struct WaitingSession {
    const char* name;
    bool fifo; // the script a FIFO named on the command line, else a pipe on standard input
    int signal;
};

class SignalWhileWaiting : public BatchProgram, public ::testing::WithParamInterface<WaitingSession> {};

TEST_P(SignalWhileWaiting, EndsTheSessionWith130)
{
    const WaitingSession& c = GetParam();
    writeFile(library, smallSpiders);
    const std::string report = at("report.rep");
    const std::string lines = "report " + report + "\nopen 1 " + library + "\nopen 2 " + library
                              + "\nchoose 1 1\nchoose 2 2\ncompare\n";
    const Watchdog watchdog(60);
    const auto ignoredPipe = std::signal(SIGPIPE, SIG_IGN);
    const std::string fifo = at("script.fifo");
    int writer = -1;
    pid_t child = -1;
    if (c.fifo) {
        ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
        child = startProgram({QM_CLI_PROGRAM, "session", fifo}, out, err);
        writer = open(fifo.c_str(), O_WRONLY); // once the session has opened it
    } else {
        int ends[2];
        ASSERT_EQ(pipe(ends), 0);
        child = startProgram({QM_CLI_PROGRAM, "session", "-"}, out, err, [&] {
            dup2(ends[0], STDIN_FILENO);
            close(ends[0]);
            close(ends[1]);
        });
        close(ends[0]);
        writer = ends[1];
    }
    ASSERT_GT(child, 0);
    ASSERT_GE(writer, 0);
    ASSERT_EQ(write(writer, lines.data(), lines.size()), static_cast<ssize_t>(lines.size()));
    // The count printed: the session has read every line and waits for more.
    while (readFile(out).find("substitutions\n") == std::string::npos)
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    kill(child, c.signal);
    const Exited exited = waitForExit(child);
    close(writer);
    std::signal(SIGPIPE, ignoredPipe);

    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, c.signal == SIGHUP ? 129 : 130);
    EXPECT_EQ(readFile(err), "quillmore-cli: stopped while waiting for line 7 of the script "
                                 + (c.fifo ? fifo : std::string("-")) + "\n");
    EXPECT_TRUE(readFile(report).ends_with("[End of Section]\r\n"));
}

INSTANTIATE_TEST_SUITE_P(Sources, SignalWhileWaiting,
                         ::testing::Values(WaitingSession{"PipeOnStandardInput", false, SIGINT},
                                           WaitingSession{"NamedFifo", true, SIGTERM},
                                           WaitingSession{"HangupOfATerminalSession", false, SIGHUP}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
