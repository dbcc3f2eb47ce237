// Replacing a named output whole: a regular file or a new name through a new
// file beside it, renamed over it at the commit (its permissions kept; a
// link followed and kept); a device or a pipe written straight; nothing
// left behind when the output is dropped.
#include "core/replaced_output.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <future>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <variant>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

namespace fs = std::filesystem;

std::string contentOf(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

std::set<std::string> namesIn(const fs::path& folder)
{
    std::set<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder))
        names.insert(entry.path().filename().string());
    return names;
}

qm::ReplacedOutput opened(const fs::path& path)
{
    auto output = qm::ReplacedOutput::open(path.string());
    if (const auto* why = std::get_if<std::string>(&output))
        throw std::runtime_error("cannot open " + path.string() + ": " + *why);
    return std::move(std::get<qm::ReplacedOutput>(output));
}

// Where the name stands: the file it ends at, through the links on the way.
struct Case {
    const char* name;
    const char* written; // the name written to
    const char* file;    // the file that gets the bytes
};

TEST(ReplacedOutput, AFileOrANewNameIsReplacedOnlyAtTheCommitAndALinkIsKept)
{
    const Case cases[] = {
        {"a regular file", "out.txt", "out.txt"},
        {"a new name", "new.txt", "new.txt"},
        {"a link to a file", "link.txt", "out.txt"},
        {"a link to a link to a file", "link-to-link.txt", "out.txt"},
        {"a link to nothing yet", "dangling.txt", "made.txt"},
        {"a link into a folder", "into-folder.txt", "folder/inner.txt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const test_support::TestFolder folder;
        std::ofstream(folder / "out.txt", std::ios::binary) << "the old text, longer than the new\n";
        ::chmod((folder / "out.txt").c_str(), 0640);
        fs::create_directory(folder / "folder");
        std::ofstream(folder / "folder/inner.txt", std::ios::binary) << "old inner\n";
        fs::create_symlink("out.txt", folder / "link.txt");
        fs::create_symlink("link.txt", folder / "link-to-link.txt");
        fs::create_symlink("made.txt", folder / "dangling.txt");
        fs::create_symlink("folder/inner.txt", folder / "into-folder.txt");
        const std::set<std::string> before = namesIn(folder.path());
        const bool existed = fs::exists(folder / c.file);
        const std::string old = contentOf(folder / c.file);
        struct stat status {};
        const mode_t oldMode = existed && ::stat((folder / c.file).c_str(), &status) == 0 ? status.st_mode & 07777 : 0;

        qm::ReplacedOutput output = opened(folder / c.written);
        EXPECT_FALSE(output.straight());
        ASSERT_EQ(output.write("new text\n"), 0);
        EXPECT_EQ(fs::exists(folder / c.file), existed);
        EXPECT_EQ(contentOf(folder / c.file), old) << "nothing shows before the commit";
        ASSERT_EQ(output.commit(), 0);

        EXPECT_EQ(contentOf(folder / c.file), "new text\n");
        EXPECT_EQ(contentOf(folder / c.written), "new text\n");
        if (std::string(c.written) != c.file) {
            EXPECT_TRUE(fs::is_symlink(folder / c.written)) << "the link is kept";
        }
        ASSERT_EQ(::stat((folder / c.file).c_str(), &status), 0);
        if (existed) {
            EXPECT_EQ(status.st_mode & 07777, oldMode) << "an existing file keeps its permissions";
        } else {
            const mode_t mask = ::umask(0);
            ::umask(mask);
            EXPECT_EQ(status.st_mode & 07777, 0666 & ~mask) << "a new file gets what the umask leaves";
        }
        std::set<std::string> after = before;
        after.insert(std::string(c.file).substr(0, std::string(c.file).find('/')));
        EXPECT_EQ(namesIn(folder.path()), after) << "no file is left beside it";
    }
}

TEST(ReplacedOutput, DroppedBeforeTheCommitItLeavesTheOldFileAndNothingBeside)
{
    const test_support::TestFolder folder;
    std::ofstream(folder / "out.txt", std::ios::binary) << "old\n";
    {
        qm::ReplacedOutput output = opened(folder / "out.txt");
        ASSERT_EQ(output.write("half of the new"), 0);
    }
    {
        qm::ReplacedOutput output = opened(folder / "new.txt");
        ASSERT_EQ(output.write("half of the new"), 0);
    }
    EXPECT_EQ(contentOf(folder / "out.txt"), "old\n");
    EXPECT_EQ(namesIn(folder.path()), std::set<std::string>{"out.txt"});
}

TEST(ReplacedOutput, ADeviceOrAPipeIsWrittenStraightAndStaysWhatItIs)
{
    const test_support::TestFolder folder;
    // A link to a device: the device is written, the link stays a link.
    fs::create_symlink("/dev/null", folder / "null-link");
    {
        qm::ReplacedOutput output = opened(folder / "null-link");
        EXPECT_TRUE(output.straight());
        EXPECT_EQ(output.write("into the device"), 0);
        EXPECT_EQ(output.commit(), 0);
    }
    EXPECT_TRUE(fs::is_symlink(folder / "null-link"));
    EXPECT_TRUE(fs::is_character_file("/dev/null"));
    if (fs::exists("/dev/full")) {
        qm::ReplacedOutput output = opened("/dev/full");
        EXPECT_EQ(output.write("x"), ENOSPC) << "the device's own failure";
    }

    // A pipe with a reader gets the bytes as they come; it stays a pipe.
    const fs::path pipe = folder / "pipe";
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    auto reader = std::async(std::launch::async, [&] { return contentOf(pipe); });
    for (;;) { // until the reader has its end open
        auto attempt = qm::ReplacedOutput::open(pipe.string());
        if (auto* output = std::get_if<qm::ReplacedOutput>(&attempt)) {
            EXPECT_TRUE(output->straight());
            EXPECT_EQ(output->write("through the pipe\n"), 0);
            EXPECT_EQ(output->commit(), 0);
            break;
        }
        ASSERT_EQ(std::get<std::string>(attempt), std::strerror(ENXIO));
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(reader.get(), "through the pipe\n");
    EXPECT_TRUE(fs::is_fifo(pipe));
    EXPECT_EQ(namesIn(folder.path()), (std::set<std::string>{"null-link", "pipe"}));
}

TEST(ReplacedOutput, WhatCannotBeWrittenSaysWhy)
{
    const test_support::TestFolder folder;
    fs::create_directory(folder / "folder");
    ASSERT_EQ(::mkfifo((folder / "pipe").c_str(), 0600), 0);
    fs::create_symlink("loop-b", folder / "loop-a");
    fs::create_symlink("loop-a", folder / "loop-b");
    const struct {
        const char* name;
        int error;
    } cases[] = {
        {"folder", EISDIR},
        {"pipe", ENXIO}, // no reader: at once, never waiting for one
        {"loop-a", ELOOP},
        {"missing/out.txt", ENOENT},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        auto output = qm::ReplacedOutput::open((folder / c.name).string());
        ASSERT_TRUE(std::holds_alternative<std::string>(output));
        EXPECT_EQ(std::get<std::string>(output), std::strerror(c.error));
    }
}

} // namespace
