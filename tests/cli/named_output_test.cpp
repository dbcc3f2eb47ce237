// Every command that replaces a named output does it alike: a regular file
// is replaced whole (its permissions kept), a link is followed and kept, a
// link to a device writes the device, a FIFO is written straight to its
// reader and stays a FIFO.
#include "cli/batch_command.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

const char* const library = "2\nPath3 3\n2 0 1 3 0 2 0\n* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n";

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The reading end of a FIFO, open before the command runs, read to its end
// beside it.
class PipeReader {
public:
    explicit PipeReader(const fs::path& pipe)
        : descriptor_(::open(pipe.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC)),
          read_(std::async(std::launch::async, [this] { return readAll(); }))
    {
    }
    ~PipeReader() { ::close(descriptor_); }
    std::string text() { return read_.get(); }

private:
    std::string readAll() const
    {
        // Before the first writer a read finds no end: wait for it first.
        pollfd ready{descriptor_, POLLIN, 0};
        if (::poll(&ready, 1, 60'000) != 1)
            return "(no writer came)";
        ::fcntl(descriptor_, F_SETFL, ::fcntl(descriptor_, F_GETFL) & ~O_NONBLOCK);
        std::string text;
        char block[4096];
        for (ssize_t got; (got = ::read(descriptor_, block, sizeof block)) > 0;)
            text.append(block, static_cast<std::size_t>(got));
        return text;
    }

    int descriptor_;
    std::future<std::string> read_;
};

struct Command {
    const char* name;
    const char* extension;
    std::vector<std::string> (*args)(const std::string& library, const std::string& output);
};

const Command commands[] = {
    {"convert", ".drg", [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"convert", in, "--to", "sparse6", "-o", out};
     }},
    {"table", ".tsv", [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"table", in, in, "--output", out};
     }},
    {"draw", ".svg", [](const std::string& in, const std::string& out) {
         return std::vector<std::string>{"draw", in, "2", "-o", out};
     }},
};

class NamedOutput : public ::testing::Test {
protected:
    int run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        qm::cli::Environment environment(out, err);
        environment.workFolder = folder.path().string() + "/";
        return qm::cli::runBatchCommand(args, environment);
    }
    std::string at(const std::string& name) const { return (folder / name).string(); }
    std::set<std::string> names() const
    {
        std::set<std::string> found;
        for (const auto& entry : fs::directory_iterator(folder.path()))
            found.insert(entry.path().filename().string());
        return found;
    }

    test_support::TestFolder folder;
    std::ostringstream out, err;
};

TEST_F(NamedOutput, EveryCommandReplacesAFileFollowsALinkAndWritesADeviceOrAPipeStraight)
{
    std::ofstream(at("trees.drg"), std::ios::binary) << library;
    for (const Command& command : commands) {
        SCOPED_TRACE(command.name);
        const std::string ext = command.extension;
        const auto args = [&](const std::string& output) { return command.args(at("trees.drg"), output); };
        ASSERT_EQ(run(args(at("whole" + ext))), 0) << err.str();
        const std::string whole = contentOf(at("whole" + ext));
        ASSERT_FALSE(whole.empty());

        // A regular file, and one behind a link: replaced, permissions kept.
        std::ofstream(at("file" + ext), std::ios::binary) << "an old file, longer than some outputs are, and more\n";
        ::chmod(at("file" + ext).c_str(), 0604);
        fs::create_symlink("file" + ext, at("link" + ext));
        for (const std::string name : {"file", "link"}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(run(args(at(name + ext))), 0) << err.str();
            EXPECT_EQ(err.str(), "");
            EXPECT_EQ(contentOf(at("file" + ext)), whole);
            struct stat status {};
            ASSERT_EQ(::stat(at("file" + ext).c_str(), &status), 0);
            EXPECT_EQ(status.st_mode & 07777, 0604u);
        }
        EXPECT_TRUE(fs::is_symlink(at("link" + ext)));

        // A link to a device: the device is written, never replaced.
        fs::create_symlink("/dev/null", at("null" + ext));
        EXPECT_EQ(run(args(at("null" + ext))), 0) << err.str();
        EXPECT_TRUE(fs::is_symlink(at("null" + ext)));
        EXPECT_TRUE(fs::is_character_file("/dev/null"));

        // A FIFO: its reader gets the output, and it stays a FIFO.
        ASSERT_EQ(::mkfifo(at("pipe" + ext).c_str(), 0600), 0);
        {
            PipeReader reader(at("pipe" + ext));
            EXPECT_EQ(run(args(at("pipe" + ext))), 0) << err.str();
            EXPECT_EQ(reader.text(), whole);
        }
        EXPECT_TRUE(fs::is_fifo(at("pipe" + ext)));
        // ... and without a reader it fails at once, instead of waiting.
        EXPECT_EQ(run(args(at("pipe" + ext))), 1);
        EXPECT_NE(err.str().find(at("pipe" + ext)), std::string::npos) << err.str();
        EXPECT_NE(err.str().find("No such device or address"), std::string::npos) << err.str();

        EXPECT_EQ(names(), (std::set<std::string>{"trees.drg", "whole" + ext, "file" + ext, "link" + ext,
                                                  "null" + ext, "pipe" + ext}))
            << "no file is left beside the outputs";
        for (const std::string name : {"whole", "file", "link", "null", "pipe"})
            fs::remove(at(name + ext));
    }
}

} // namespace
