// The batch command's libraries in every format, from files, pipes and
// standard input.
#include "cli/batch_command.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <stdlib.h>
#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;

class BatchFormats : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string pattern = (fs::temp_directory_path() / "quillmore-cli-formats-XXXXXX").string();
        ASSERT_NE(::mkdtemp(pattern.data()), nullptr);
        folder = pattern;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string at(const std::string& name) const { return (folder / name).string(); }
    void write(const std::string& name, const std::string& text) const
    {
        std::ofstream(at(name), std::ios::binary) << text;
    }

    // Runs the command with `standardInput` on its standard input.
    int run(const std::vector<std::string>& args, const std::string& standardInput = {})
    {
        out.str("");
        err.str("");
        std::istringstream in(standardInput);
        qm::cli::Environment environment(out, err);
        environment.workFolder = folder.string() + "/";
        environment.in = &in;
        return qm::cli::runBatchCommand(args, environment);
    }

    fs::path folder;
    std::ostringstream out, err;
};

TEST_F(BatchFormats, ListReadsEveryFormat)
{
    write("trees.g6", "Bg\nCs\n");
    write("trees.s6", ":Bd\n:Ccf\n");
    write("trees.el", "1 2\n2 3\n\n1 2\n1 3\n1 4\n");
    for (const char* file : {"trees.g6", "trees.s6", "trees.el"}) {
        SCOPED_TRACE(file);
        EXPECT_EQ(run({"list", at(file)}), 0);
        EXPECT_EQ(out.str(), "1\tG1\t3\n2\tG2\t4\n");
        EXPECT_EQ(err.str(), "");
    }
}

TEST_F(BatchFormats, ALibraryFromStandardInputIsReadOnceForBothSlots)
{
    EXPECT_EQ(run({"list", "-"}, "2\nPath3 3\n2 0 1 3 0 2 0\n* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n"), 0);
    EXPECT_EQ(out.str(), "1\tPath3\t3\n2\tStar4\t4\n");
    EXPECT_EQ(run({"count", "-", "1", "-", "2"}, "Bg\nCs\n"), 0);
    EXPECT_EQ(out.str(), "6 substitutions\n");
    EXPECT_EQ(err.str(), "");
}

TEST_F(BatchFormats, ALibraryFromAPipe)
{
    const std::string pipe = at("trees");
    ASSERT_EQ(::mkfifo(pipe.c_str(), 0600), 0);
    std::thread writer([&] { std::ofstream(pipe) << "Bg\nCs\n"; });
    EXPECT_EQ(run({"list", pipe}), 0);
    writer.join();
    EXPECT_EQ(out.str(), "1\tG1\t3\n2\tG2\t4\n");
}

TEST_F(BatchFormats, AMalformedLineIsNamedAndNothingIsListed)
{
    write("bad.g6", "Bg\nCs\nCs!\n");
    EXPECT_EQ(run({"list", at("bad.g6")}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "quillmore-cli: " + at("bad.g6")
                             + ":3: '!' (code 33) at column 3 belongs to no graph6 or sparse6 line\n");
}

TEST_F(BatchFormats, ASessionOnStandardInputTakesNoLibraryFromIt)
{
    EXPECT_EQ(run({"session", "-"}, "open 1 -\n"), 1);
    EXPECT_EQ(err.str(), "-:1: cannot open the library -: standard input holds the script\n");
    write("trees.g6", "Bg\nCs\n");
    write("script.txt", "open 1 -\nopen 2 " + at("trees.g6") + "\nchoose 1 1\nchoose 2 2\n");
    EXPECT_EQ(run({"session", at("script.txt")}, "Bg\n"), 0) << err.str();
}

} // namespace
