/*
 * Checks DescriptorOutput on real descriptors: a pipe, two devices that refuse the bytes, and a
 * pipe whose reader has gone. Each test writes to stream() and then calls close() with the exit
 * code so far, which returns the code to end with and puts any failure in err. The results count
 * only after close().
 */
#include "cli/standard_output.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <sstream>
#include <string>

#include <fcntl.h>
#include <unistd.h>

namespace {

// Reads until the end of the pipe, which comes only once its write end is closed. The first test
// never closes that end itself, so it relies on output.close() to do it.
std::string drain(int descriptor)
{
    std::string bytes;
    char chunk[4096];
    for (ssize_t n; (n = read(descriptor, chunk, sizeof chunk)) > 0;)
        bytes.append(chunk, static_cast<std::size_t>(n));
    return bytes;
}

TEST(DescriptorOutput, WritesEverythingAndKeepsTheExitCode)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    std::ostringstream err;
    qm::cli::DescriptorOutput output(ends[1]);
    output.stream() << "32 substitutions" << '\n';
    EXPECT_EQ(output.close(130, err), 130);
    EXPECT_EQ(drain(ends[0]), "32 substitutions\n");
    EXPECT_EQ(err.str(), "");
    close(ends[0]);
}

// A full disk and a descriptor not open for writing fail with their reason;
// the failure turns success into 1 and leaves another exit code alone.
TEST(DescriptorOutput, AFailedWriteIsToldWithItsReason)
{
    struct Case {
        const char* name;
        const char* device;
        int flags;
        int error;
    };
    const Case cases[] = {{"FullDisk", "/dev/full", O_WRONLY, ENOSPC}, {"NotForWriting", "/dev/null", O_RDONLY, EBADF}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int code : {0, 2}) {
            const int descriptor = open(c.device, c.flags);
            ASSERT_GE(descriptor, 0);
            std::ostringstream err;
            qm::cli::DescriptorOutput output(descriptor);
            output.stream() << std::string(100'000, 'x') << '\n';
            EXPECT_EQ(output.close(code, err), code == 0 ? 1 : code);
            EXPECT_EQ(err.str(), std::string("quillmore-cli: writing standard output failed: ") + std::strerror(c.error)
                                     + "\n");
        }
    }
}

TEST(DescriptorOutput, AReaderThatWentAwayIsNoFailure)
{
    int ends[2];
    ASSERT_EQ(pipe(ends), 0);
    close(ends[0]);
    // Writing to a pipe without a reader raises SIGPIPE, which would end the test process;
    // ignored, the write fails with EPIPE instead.
    const auto previous = std::signal(SIGPIPE, SIG_IGN);
    std::ostringstream err;
    qm::cli::DescriptorOutput output(ends[1]);
    output.stream() << "1\tPath3\t3" << std::endl;
    EXPECT_EQ(output.close(0, err), 0);
    EXPECT_EQ(err.str(), "");
    std::signal(SIGPIPE, previous);
}

} // namespace
