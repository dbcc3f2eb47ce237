// quillmore-cli table: every cell against `count` of the same pair, the
// rows' text in both formats, parts that merge into the whole table, the
// output file.
#include "cli/batch_command.h"
#include "adjacency.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdio>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <sys/stat.h>

namespace {

namespace fs = std::filesystem;
using qm::i32;
using test_trees::Adjacency;
using test_trees::Entry;
using test_trees::star;

// `length` new vertices in a row below `below`.
void hang(Adjacency& tree, i32 below, i32 length)
{
    for (i32 k = 0; k < length; ++k) {
        const auto added = static_cast<i32>(tree.size()) + 1;
        tree.push_back({below});
        tree[static_cast<std::size_t>(below - 1)].push_back(added);
        below = added;
    }
}

// A centre with chains of 1 to 21 vertices and two of 30: too many shapes
// of children for the count.
Adjacency tooWide()
{
    Adjacency wide{{}};
    for (i32 length : {30, 30, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21})
        hang(wide, 1, length);
    return wide;
}

// Seeded trees of every shape (points, chains, stars, others) up to
// `largest` vertices, and one graph of each kind the checks refuse.
std::vector<Entry> seededLibrary(i32 largest, std::mt19937& random)
{
    const auto size = [&](i32 low) { return std::uniform_int_distribution<i32>(low, largest)(random); };
    std::vector<Entry> entries{{"Point", {{}}}};
    for (int k = 0; k < 4; ++k) {
        entries.push_back({"Chain" + std::to_string(k), test_trees::chain(size(2))});
        entries.push_back({"Star" + std::to_string(k), star(size(4))});
        entries.push_back({"Tree" + std::to_string(k), test_trees::randomTree(size(5), random)});
        entries.push_back({"Tree" + std::to_string(k) + "b", test_trees::randomTree(size(5), random)});
    }
    entries.push_back({"Asymmetric", {{2}, {}}});
    entries.push_back({"Triangle", {{2, 3}, {1, 3}, {1, 2}}});
    entries.push_back({"Empty", {}});
    std::shuffle(entries.begin(), entries.end(), random);
    return entries;
}

std::vector<std::string> split(const std::string& text, char separator)
{
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (std::size_t end; (end = text.find(separator, from)) != std::string::npos; from = end + 1)
        parts.push_back(text.substr(from, end - from));
    parts.push_back(text.substr(from));
    return parts;
}

std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines = split(text, '\n');
    EXPECT_EQ(lines.back(), "") << "the text ends with a whole line";
    lines.pop_back();
    return lines;
}

// Every tree of n vertices as nauty's generator writes them (sparse6), or
// nothing when it is not installed.
std::string nautyTrees(int n)
{
    std::string trees;
    if (std::FILE* pipe = popen(("nauty-gentreeg -q " + std::to_string(n) + " 2>/dev/null").c_str(), "r")) {
        char block[4096];
        for (std::size_t read; (read = std::fread(block, 1, sizeof block, pipe)) > 0;)
            trees.append(block, read);
        pclose(pipe);
    }
    return trees;
}

const std::string header =
    "pattern_entry\tpattern_name\tpattern_vertices\ttarget_entry\ttarget_name\ttarget_vertices\tcount\tstatus";

class TableCommand : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "quillmore-table-cli-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }

    std::string library(const std::string& name, const std::vector<Entry>& entries) const
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << test_trees::libraryText(entries);
        return path;
    }

    int run(const std::vector<std::string>& args)
    {
        out.str("");
        err.str("");
        qm::cli::Environment environment(out, err);
        environment.workFolder = folder.string() + "/";
        environment.errIsTerminal = terminal;
        environment.progressDelay = std::chrono::milliseconds(0);
        if (input != nullptr)
            environment.in = input;
        return qm::cli::runBatchCommand(args, environment);
    }

    fs::path folder;
    std::ostringstream out, err;
    bool terminal = false;
    std::istream* input = nullptr;
};

TEST_F(TableCommand, EveryCellIsWhatCountSaysOfItsPairEitherWayRound)
{
    std::mt19937 random(1729);
    std::vector<Entry> small = seededLibrary(8, random);
    std::vector<Entry> big = seededLibrary(14, random);
    small.push_back({"TooWide", tooWide()});
    Adjacency wider = tooWide();
    hang(wider, 2, 1);
    big.push_back({"Wider", wider});
    const std::string patterns = library("patterns.drg", small);
    const std::string targets = library("targets.drg", big);

    for (const bool reverse : {false, true}) {
        SCOPED_TRACE(reverse ? "reverse" : "forward");
        std::vector<std::string> args{"table", patterns, targets};
        if (reverse)
            args.push_back("--reverse");
        ASSERT_EQ(run(args), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        const std::vector<std::string> lines = linesOf(out.str());
        ASSERT_EQ(lines.size(), small.size() * big.size() + 1);
        EXPECT_EQ(lines[0], header);
        std::vector<std::string> statuses;
        for (std::size_t k = 1; k < lines.size(); ++k) {
            const std::vector<std::string> field = split(lines[k], '\t');
            ASSERT_EQ(field.size(), 8u) << lines[k];
            const std::size_t p = (k - 1) / big.size(), t = (k - 1) % big.size();
            SCOPED_TRACE(lines[k]);
            EXPECT_EQ(field[0], std::to_string(p + 1));
            EXPECT_EQ(field[1], small[p].name);
            EXPECT_EQ(field[2], std::to_string(small[p].tree.size()));
            EXPECT_EQ(field[3], std::to_string(t + 1));
            EXPECT_EQ(field[4], big[t].name);
            EXPECT_EQ(field[5], std::to_string(big[t].tree.size()));
            const std::string& status = field[7];
            statuses.push_back(status);

            std::vector<std::string> count{"count", patterns, field[0], targets, field[3]};
            if (reverse)
                count.push_back("--reverse");
            const int code = run(count);
            if (status == "ok") {
                EXPECT_EQ(code, 0) << err.str();
                EXPECT_EQ(out.str(), field[6] + " substitutions\n");
            } else if (status == "larger") {
                EXPECT_EQ(field[6], "0");
                EXPECT_EQ(code, 1);
                EXPECT_NE(err.str().find(" has more vertices ("), std::string::npos) << err.str();
            } else {
                EXPECT_EQ(field[6], "");
                EXPECT_EQ(code, 1);
                const std::string why = status.ends_with("asymmetric") ? "Assymmetric data in the graph stream."
                                        : status.ends_with("not-a-tree") ? "The chosen graph isn't a tree"
                                        : status == "too-wide"           ? "have too many different shapes"
                                                                         : "no such status";
                const std::string& library = status.starts_with("target") ? targets : patterns;
                EXPECT_NE(err.str().find(status.starts_with("too") ? "" : library), std::string::npos) << err.str();
                EXPECT_NE(err.str().find(why), std::string::npos) << err.str();
            }
            if (HasFailure())
                return;
        }
        for (const char* status : {"ok", "larger", "pattern-asymmetric", "pattern-not-a-tree", "target-asymmetric",
                                   "target-not-a-tree", reverse ? "ok" : "too-wide"})
            EXPECT_NE(std::ranges::find(statuses, status), statuses.end()) << status;
        EXPECT_GT(std::ranges::count(statuses, "ok"), reverse ? 50 : 200);
    }
}

TEST_F(TableCommand, WritesItsRowsInTabsOrAsJsonLines)
{
    const std::string a = library("a.drg", {{"Path3", test_trees::chain(3)}, {"Cycle", {{2, 3}, {1, 3}, {1, 2}}}});
    const std::string b = library("b.drg", {{"Star4", star(4)}, {"Point", {{}}}});
    ASSERT_EQ(run({"table", a, b}), 0) << err.str();
    EXPECT_EQ(out.str(), header + "\n"
                                  "1\tPath3\t3\t1\tStar4\t4\t6\tok\n"
                                  "1\tPath3\t3\t2\tPoint\t1\t0\tlarger\n"
                                  "2\tCycle\t3\t1\tStar4\t4\t\tpattern-not-a-tree\n"
                                  "2\tCycle\t3\t2\tPoint\t1\t\tpattern-not-a-tree\n");
    const std::vector<std::string> tsv = linesOf(out.str());

    ASSERT_EQ(run({"table", a, b, "--format", "json"}), 0) << err.str();
    const std::vector<std::string> json = linesOf(out.str());
    ASSERT_EQ(json.size(), tsv.size() - 1);
    const std::vector<std::string> keys = split(header, '\t');
    for (std::size_t k = 0; k < json.size(); ++k) {
        const nlohmann::json row = nlohmann::json::parse(json[k]);
        const std::vector<std::string> field = split(tsv[k + 1], '\t');
        ASSERT_EQ(row.size(), keys.size()) << json[k];
        for (std::size_t f = 0; f < keys.size(); ++f) {
            const nlohmann::json& value = row.at(keys[f]);
            if (value.is_string())
                EXPECT_EQ(value.get<std::string>(), field[f]) << keys[f];
            else if (value.is_null())
                EXPECT_EQ(field[f], "") << keys[f];
            else
                EXPECT_EQ(value.dump(), field[f]) << keys[f];
        }
    }
}

TEST_F(TableCommand, CountsPastSixtyFourBitsStandAsTheirDigits)
{
    const std::string a = library("a.drg", {{"Star24", star(24)}});
    const std::string b = library("b.drg", {{"Star26", star(26)}});
    ASSERT_EQ(run({"table", a, b}), 0) << err.str();
    EXPECT_EQ(linesOf(out.str()).at(1), "1\tStar24\t24\t1\tStar26\t26\t7755605021665492992000000\tok");
    ASSERT_EQ(run({"table", a, b, "--format", "json"}), 0) << err.str();
    EXPECT_NE(out.str().find(",\"count\":7755605021665492992000000,"), std::string::npos) << out.str();
    EXPECT_TRUE(nlohmann::json::accept(out.str()));
}

TEST_F(TableCommand, PartsSortedOnTheEntriesGiveTheWholeTableByteForByte)
{
    std::mt19937 random(99);
    const std::string a = library("a.drg", seededLibrary(9, random));
    const std::string b = library("b.drg", seededLibrary(12, random));
    ASSERT_EQ(run({"table", a, b}), 0) << err.str();
    std::vector<std::string> whole = linesOf(out.str());
    whole.erase(whole.begin());
    for (const char* jobs : {"1", "4"})
        for (int modulus : {1, 3, 7}) {
            SCOPED_TRACE(std::string(jobs) + " jobs, " + std::to_string(modulus) + " parts");
            std::vector<std::string> merged;
            for (int residue = 0; residue < modulus; ++residue) {
                const std::string part = std::to_string(residue) + "/" + std::to_string(modulus);
                ASSERT_EQ(run({"table", a, b, "--part", part, "--jobs", jobs}), 0) << err.str();
                std::vector<std::string> lines = linesOf(out.str());
                EXPECT_EQ(lines.at(0), header);
                merged.insert(merged.end(), lines.begin() + 1, lines.end());
            }
            std::ranges::sort(merged, [](const std::string& x, const std::string& y) {
                const std::vector<std::string> a = split(x, '\t'), b = split(y, '\t');
                return std::pair{std::stoi(a[0]), std::stoi(a[3])} < std::pair{std::stoi(b[0]), std::stoi(b[3])};
            });
            EXPECT_EQ(merged, whole);
        }
}

TEST_F(TableCommand, WritesTheOutputFileButNeverALibraryItReads)
{
    const std::string a = library("a.drg", {{"Path3", test_trees::chain(3)}, {"Star4", star(4)}});
    ASSERT_EQ(run({"table", a, a}), 0) << err.str();
    const std::string expected = out.str();

    const std::string file = (folder / "table.tsv").string();
    std::ofstream(file) << "an old table, longer than the new one will be, and then some more\n";
    ASSERT_EQ(run({"table", a, a, "--output", file}), 0) << err.str();
    EXPECT_EQ(out.str(), "");
    std::ifstream written(file, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(written), {}), expected);

    const std::string before = test_trees::libraryText({{"Path3", test_trees::chain(3)}, {"Star4", star(4)}});
    const fs::path link = folder / "link.drg";
    fs::create_symlink(a, link);
    for (const std::string& output : {a, link.string()}) {
        EXPECT_EQ(run({"table", a, a, "--output", output}), 1);
        EXPECT_EQ(err.str(), "quillmore-cli: cannot write the table " + output
                                 + ": it is one of the libraries the table reads\n");
        std::ifstream still(a, std::ios::binary);
        EXPECT_EQ(std::string(std::istreambuf_iterator<char>(still), {}), before);
    }
}

// "-" names standard output; a FIFO named for both sides is opened and read
// once, as standard input named twice is, and each gives the table of the
// library against itself.
TEST_F(TableCommand, DashIsStandardOutputAndOneStreamNamedTwiceIsReadOnce)
{
    const std::vector<Entry> entries{{"Path3", test_trees::chain(3)}, {"Star4", star(4)}, {"Path5", test_trees::chain(5)}};
    const std::string a = library("a.drg", entries);
    ASSERT_EQ(run({"table", a, a}), 0) << err.str();
    const std::string expected = out.str();

    ASSERT_EQ(run({"table", a, a, "--output", "-"}), 0) << err.str();
    EXPECT_EQ(out.str(), expected);
    EXPECT_FALSE(fs::exists(folder / "-"));
    EXPECT_FALSE(fs::exists("-"));

    const std::string pipe = (folder / "trees.pipe").string();
    ASSERT_EQ(mkfifo(pipe.c_str(), 0600), 0);
    const std::string text = test_trees::libraryText(entries);
    std::thread writer([&] { std::ofstream(pipe, std::ios::binary) << text; }); // once, then the end
    const int code = run({"table", pipe, pipe, "--from", "drg"});
    writer.join();
    ASSERT_EQ(code, 0) << err.str();
    EXPECT_EQ(out.str(), expected);

    std::istringstream standardInput(text);
    input = &standardInput;
    ASSERT_EQ(run({"table", "-", "-"}), 0) << err.str();
    EXPECT_EQ(out.str(), expected);
}

TEST_F(TableCommand, SaysWhichLibraryCannotBeOpenedAndWhatItsCountClaims)
{
    const std::string a = library("a.drg", {{"Path3", test_trees::chain(3)}});
    const std::string missing = (folder / "missing.drg").string();
    EXPECT_EQ(run({"table", a, missing}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: cannot open the library " + missing + ": No such file or directory\n");
    EXPECT_EQ(out.str(), "");

    const std::string claims = (folder / "claims.drg").string();
    std::ofstream(claims, std::ios::binary) << "4\nP2 2\n2 0 1 0\n";
    ASSERT_EQ(run({"table", a, claims}), 0);
    EXPECT_EQ(err.str(), "quillmore-cli: " + claims
                             + ": its count claims 3 more graphs than the file holds (entries 2 to 4 are left out)\n");
    EXPECT_EQ(linesOf(out.str()).size(), 2u);
}

TEST_F(TableCommand, ProgressIsDrawnOnlyOnATerminal)
{
    const std::string a = library("a.drg", {{"Path3", test_trees::chain(3)}, {"Star4", star(4)}});
    ASSERT_EQ(run({"table", a, a}), 0);
    EXPECT_EQ(err.str(), "");
    const std::string rows = out.str();

    terminal = true;
    ASSERT_EQ(run({"table", a, a}), 0);
    EXPECT_EQ(out.str(), rows);
    const std::string drawn = err.str();
    EXPECT_EQ(drawn.rfind("\r4 of 4 pairs, ", 0), 0u) << drawn;
    EXPECT_NE(drawn.find(" pairs/s, about 0 s left"), std::string::npos) << drawn;
    ASSERT_FALSE(drawn.empty());
    EXPECT_EQ(drawn.back(), '\r') << "the line is wiped at the end";
}

TEST_F(TableCommand, ReadsNautysTreesAsEveryCommandReadsALibrary)
{
    const std::string trees = nautyTrees(8);
    if (trees.empty())
        GTEST_SKIP() << "nauty-gentreeg is not installed (Debian package nauty)";
    const std::string file = (folder / "trees8.s6").string();
    std::ofstream(file, std::ios::binary) << trees;
    ASSERT_EQ(run({"table", file, file}), 0) << err.str();
    const std::string table = out.str();
    const std::vector<std::string> lines = linesOf(table);
    ASSERT_EQ(lines.size(), 23u * 23 + 1);
    for (std::size_t k = 1; k < lines.size(); ++k) {
        const std::vector<std::string> field = split(lines[k], '\t');
        ASSERT_EQ(field.size(), 8u);
        EXPECT_EQ(field[1], "G" + field[0]);
        EXPECT_EQ(field[2], "8");
        EXPECT_EQ(field[7], "ok");
        ASSERT_EQ(run({"count", file, field[0], file, field[3]}), 0) << err.str();
        ASSERT_EQ(out.str(), field[6] + " substitutions\n") << lines[k];
    }

    std::istringstream standardInput(trees);
    input = &standardInput;
    ASSERT_EQ(run({"table", "-", file, "--from", "sparse6"}), 0) << err.str();
    EXPECT_EQ(out.str(), table);
    // Both sides from the one stream: read once, the library against itself.
    std::istringstream bothSides(trees);
    input = &bothSides;
    ASSERT_EQ(run({"table", "-", "-", "--from", "sparse6"}), 0) << err.str();
    EXPECT_EQ(out.str(), table);
}

} // namespace
