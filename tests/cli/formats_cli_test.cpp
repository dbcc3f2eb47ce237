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

// "-" is standard input where a command reads a file and standard output
// where it writes one: each command gives what it gives for the named file.
// (compare --report - writes to the process's own descriptor: the
// robustness tests run it.)
TEST_F(BatchFormats, DashIsStandardInputOrOutputInEveryCommand)
{
    const std::string library = "2\nPath3 3\n2 0 1 3 0 2 0\n* 1\nStar4 4\n2 3 4 0 1 0 1 0 1 0\n";
    write("trees.drg", library);
    const std::string file = at("trees.drg");
    const struct {
        const char* name;
        std::vector<std::string> named, dashed; // dashed reads the library from standard input
        std::string input;
    } cases[] = {
        {"list", {"list", file}, {"list", "-"}, library},
        {"count", {"count", file, "1", file, "2"}, {"count", "-", "1", "-", "2"}, library},
        {"table", {"table", file, file}, {"table", "-", "-"}, library},
        {"table --output", {"table", file, file}, {"table", file, file, "--output", "-"}, ""},
        {"convert", {"convert", file}, {"convert", "-", "-o", "-"}, library},
        {"session", {"session", at("script.txt")}, {"session", "-"},
         "open 1 " + file + "\nopen 2 " + file + "\nchoose 1 1\nchoose 2 2\ncount\n"},
    };
    write("script.txt", "open 1 " + file + "\nopen 2 " + file + "\nchoose 1 1\nchoose 2 2\ncount\n");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_EQ(run(c.named), 0) << err.str();
        const std::string expected = out.str();
        ASSERT_FALSE(expected.empty());
        ASSERT_EQ(run(c.dashed, c.input), 0) << err.str();
        EXPECT_EQ(out.str(), expected);
        EXPECT_FALSE(fs::exists(folder / "-"));
    }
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

// A bad token's bytes reach the message by their codes: a NUL does not cut
// it, an escape does not reach the terminal.
TEST_F(BatchFormats, ABadTokenIsShownByItsByteCodes)
{
    write("nul.txt", std::string("1 2\n2\0 3\n\x1b[31m 1\n", 17));
    EXPECT_EQ(run({"list", at("nul.txt")}), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "quillmore-cli: " + at("nul.txt") + ":2: the word of byte codes 50 0 is not a vertex number\n");
}

TEST_F(BatchFormats, ASessionOnStandardInputTakesNoLibraryFromIt)
{
    EXPECT_EQ(run({"session", "-"}, "open 1 -\n"), 1);
    EXPECT_EQ(err.str(), "-:1: cannot open the library -: standard input holds the script\n");
    write("trees.g6", "Bg\nCs\n");
    write("script.txt", "open 1 -\nopen 2 " + at("trees.g6") + "\nchoose 1 1\nchoose 2 2\n");
    EXPECT_EQ(run({"session", at("script.txt")}, "Bg\n"), 0) << err.str();
}

TEST_F(BatchFormats, ConvertWritesTheOutputAndSaysNothingMore)
{
    write("trees.g6", "Bg\nCs\n");
    EXPECT_EQ(run({"convert", at("trees.g6"), "-o", at("trees.drg")}), 0);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(err.str(), "");
    std::ifstream written(at("trees.drg"));
    std::ostringstream text;
    text << written.rdbuf();
    EXPECT_EQ(text.str(), "2\nG1 3\n2 0\n1 3 0\n2 0\n* 2\nG2 4\n2 3 4 0\n1 0\n1 0\n1 0\n*\n");
    EXPECT_EQ(run({"convert", at("trees.drg"), "--to", "sparse6"}), 0);
    EXPECT_EQ(out.str(), ":Bd\n:Ccf\n");
    EXPECT_EQ(run({"convert", "-", "--from", "edges", "--base", "0", "--to", "dot", "--name", "T"}, "0 1\n"), 0);
    EXPECT_EQ(out.str(), "graph \"T1\" {\n  root=1;\n  ordering=out;\n  1 -- 2;\n}\n");
}

TEST_F(BatchFormats, ConvertTellsWhatIsNotATree)
{
    write("mixed.g6", "Bw\nBg\nBw\n");
    EXPECT_EQ(run({"convert", at("mixed.g6"), "--to", "graph6"}), 0);
    EXPECT_EQ(out.str(), "Bw\nBg\nBw\n");
    EXPECT_EQ(err.str(), "quillmore-cli: 2 graphs are not trees, written as they are: " + at("mixed.g6") + ":1, "
                             + at("mixed.g6") + ":3\n");
    EXPECT_EQ(run({"convert", at("mixed.g6"), "--to", "graph6", "--trees-only"}), 0);
    EXPECT_EQ(out.str(), "Bg\n");
    EXPECT_EQ(err.str(), "quillmore-cli: 2 graphs are not trees, left out: " + at("mixed.g6") + ":1, "
                             + at("mixed.g6") + ":3\n");
    EXPECT_EQ(run({"convert", "-"}, "2\nA 1 0\n"), 0);
    EXPECT_EQ(err.str(), "quillmore-cli: standard input: its count claims 1 more graph than the file holds\n");
}

TEST_F(BatchFormats, AFailedConversionWritesNothing)
{
    write("bad.el", "1 2\n\n1 2 3\n");
    write("out.g6", "old\n");
    EXPECT_EQ(run({"convert", at("bad.el"), "-o", at("out.g6")}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: " + at("bad.el")
                             + ":3: an edge line holds two vertex numbers, or one for a vertex of its own\n");
    std::ifstream kept(at("out.g6"));
    std::string line;
    std::getline(kept, line);
    EXPECT_EQ(line, "old");
    EXPECT_EQ(run({"convert", "-", "--to", "graph6"}, "Bg\nB\n"), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(run({"convert", at("missing.g6")}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: cannot open " + at("missing.g6") + ": No such file or directory\n");
}

TEST_F(BatchFormats, BadFormatArgumentsAreUsageErrors)
{
    const struct {
        std::vector<std::string> args;
        std::string err;
    } cases[] = {
        {{"convert"}, "quillmore-cli: convert: INPUT is required\nTry 'quillmore-cli convert --help'.\n"},
        {{"convert", "a", "--to", "g6"},
         "quillmore-cli: convert: --to must be drg, graph6, sparse6, edges or dot, not g6\n"
         "Try 'quillmore-cli convert --help'.\n"},
        {{"convert", "a", "--from", "dot"},
         "quillmore-cli: convert: --from must be drg, graph6, sparse6 or edges, not dot\n"
         "Try 'quillmore-cli convert --help'.\n"},
        {{"convert", "a", "-o", "b.graph6"},
         "quillmore-cli: convert: cannot tell the format to write from b.graph6; --to names it\n"
         "Try 'quillmore-cli convert --help'.\n"},
        {{"convert", "a", "--name", "two words"},
         "quillmore-cli: convert: --name must be one word, without blanks\nTry 'quillmore-cli convert --help'.\n"},
        {{"list", "a", "--base", "2"},
         "quillmore-cli: list: --base must be 0 or 1, not 2\nTry 'quillmore-cli list --help'.\n"},
        {{"count", "a", "1", "b", "1", "--from", "x"},
         "quillmore-cli: count: --from must be drg, graph6, sparse6 or edges, not x\n"
         "Try 'quillmore-cli count --help'.\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.args.front() + " " + c.args.back());
        EXPECT_EQ(run(c.args), 2);
        EXPECT_EQ(err.str(), c.err);
    }
}

// --from and --base read every library of the command as they say.
TEST_F(BatchFormats, EveryCommandReadsAsFromAndBaseSay)
{
    write("trees.data", "0 1\n1 2\n\n0 1\n0 2\n0 3\n");
    EXPECT_EQ(run({"list", at("trees.data"), "--from", "edges", "--base", "0"}), 0);
    EXPECT_EQ(out.str(), "1\tG1\t3\n2\tG2\t4\n");
    EXPECT_EQ(run({"count", at("trees.data"), "1", at("trees.data"), "2", "--from", "edges", "--base", "0"}), 0);
    EXPECT_EQ(out.str(), "6 substitutions\n");
    write("script.txt", "open 1 " + at("trees.data") + "\nopen 2 " + at("trees.data") + "\nchoose 1 1\nchoose 2 2\n");
    EXPECT_EQ(run({"session", at("script.txt"), "--from", "edges", "--base", "0"}), 0) << err.str();
    EXPECT_EQ(run({"session", at("script.txt")}), 1);
    EXPECT_EQ(err.str(), at("script.txt") + ":1: " + at("trees.data")
                             + ":1: vertex 0 in a list numbered from 1 (--base 0 reads lists numbered from 0)\n");
}

} // namespace
