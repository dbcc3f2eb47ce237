// The batch command's standard output as a shell hands it over: a full
// disk, a closed descriptor.
#include "robust_support.h"

#include <cerrno>
#include <cstring>

using namespace robust_test;

namespace {

class StandardOutput : public RobustTest {};

// Runs each command twice, once with every write refused and once with no standard output at all.
// The exit code must be 1 both times, and only the reason differs.
TEST_F(StandardOutput, AWriteThatFailsIsExitOneWithTheReason)
{
    const std::string library = at("shapes.drg");
    writeFile(library, libraryText({{"Path3", chain(3)}, {"Star4", star(4)}}));
    // All runs share this file; startProgram truncates it, so each check reads the messages of the
    // latest run alone.
    const std::string err = at("err.txt");
    struct Case {
        const char* name;
        std::vector<std::string> args;
    };
    const Case cases[] = {
        {"List", {QM_CLI_PROGRAM, "list", library}},
        {"Count", {QM_CLI_PROGRAM, "count", library, "1", library, "2"}},
        {"Help", {QM_CLI_PROGRAM, "--help"}},
        {"Convert", {QM_CLI_PROGRAM, "convert", library, "--to", "graph6"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Exited full = waitForExit(startProgram(c.args, "/dev/full", err));
        ASSERT_TRUE(full.normally) << "killed by signal " << signalName(full.signal);
        EXPECT_EQ(full.code, 1);
        EXPECT_EQ(readFile(err), std::string("quillmore-cli: writing standard output failed: ") + std::strerror(ENOSPC)
                                     + "\n");

        // startProgram first puts out.txt on descriptor 1, and the lambda then closes it, so the
        // program starts without that descriptor and its writes fail with EBADF.
        const Exited closed = waitForExit(startProgram(c.args, at("out.txt"), err, [] { close(STDOUT_FILENO); }));
        ASSERT_TRUE(closed.normally) << "killed by signal " << signalName(closed.signal);
        EXPECT_EQ(closed.code, 1);
        EXPECT_EQ(readFile(err), std::string("quillmore-cli: writing standard output failed: ") + std::strerror(EBADF)
                                     + "\n");
    }
}

TEST_F(StandardOutput, AReportOnAFullStandardOutputIsAFailedReport)
{
    const std::string library = at("shapes.drg");
    writeFile(library, libraryText({{"Path3", chain(3)}, {"Path4", chain(4)}}));
    const std::string err = at("err.txt");
    // The report goes to standard output here, so the failure is told as one of the report, in
    // other words than the test above expects.
    const Exited exited = waitForExit(
        startProgram({QM_CLI_PROGRAM, "compare", library, "1", library, "2", "--report", "-"}, "/dev/full", err));
    ASSERT_TRUE(exited.normally) << "killed by signal " << signalName(exited.signal);
    EXPECT_EQ(exited.code, 1);
    EXPECT_EQ(readFile(err), std::string("quillmore-cli: writing the report standard output failed: ")
                                 + std::strerror(ENOSPC) + "\n");
}

// With standard output closed, the report the command opens must not take
// its number and receive the count line.
TEST_F(StandardOutput, AReportNeverTakesTheNumberOfAClosedOutput)
{
    const std::string library = at("shapes.drg");
    writeFile(library, libraryText({{"Path3", chain(3)}, {"Path4", chain(4)}}));
    const std::string report = at("report.rep");
    // POSIX gives a newly opened file the lowest free number. With 1 closed, that could be the
    // report, and text meant for standard output would land in it.
    const Exited exited = waitForExit(startProgram({QM_CLI_PROGRAM, "compare", library, "1", library, "2", "--report", report},
                                                   at("out.txt"), at("err.txt"), [] { close(STDOUT_FILENO); }));
    EXPECT_EQ(exited.code, 1);
    // The count line ends in "substitutions", so finding that at a line end would mean it went
    // into the report. The section must still be complete although the command exits with 1.
    EXPECT_EQ(readFile(report).find("substitutions\n"), std::string::npos);
    EXPECT_NE(readFile(report).find("[End of Section]"), std::string::npos);
}

} // namespace
