// Reading, checking, rooting and levelling against the procedures as the
// rules state them (literal_foundation.h): the same index, the same graph
// records after every step, the same answers, messages and progress calls,
// on seeded random trees, damaged ones, files built to cut tokens at the
// reader's block boundaries, and the fuzzer's seed libraries.
#include "analysis_support.h"
#include "foundation_transcript.h"
#include "literal_foundation.h"

#include <filesystem>
#include <fstream>

using namespace analysis_test;
using namespace foundation_test;

namespace {

namespace fs = std::filesystem;

std::string libraryOf(const std::vector<std::string>& graphs)
{
    std::string text = std::to_string(graphs.size()) + '\n';
    for (std::size_t k = 0; k < graphs.size(); ++k) {
        if (k > 0)
            text += "* " + std::to_string(k) + '\n';
        text += "G" + std::to_string(k + 1) + ' ' + graphs[k];
    }
    return text;
}

// A tree's data with a few tokens dropped, repeated, replaced by numbers
// in and out of range, by signs, zeros, separators or garbage, or cut off.
std::string damaged(const Adjacency& tree, std::mt19937& random)
{
    std::istringstream in(foText(tree));
    std::vector<std::string> tokens;
    for (std::string token; in >> token;)
        tokens.push_back(token);
    const auto n = static_cast<i32>(tree.size());
    const int changes = std::uniform_int_distribution<int>(0, 3)(random);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    for (int k = 0; k < changes && tokens.size() > 1; ++k) {
        const auto at = static_cast<std::size_t>(pick(1, static_cast<int>(tokens.size()) - 1));
        const auto where = tokens.begin() + static_cast<std::ptrdiff_t>(at);
        switch (pick(0, 9)) {
        case 0: tokens.erase(where); break;
        case 1: tokens.insert(where, tokens[at]); break;
        case 2: tokens[at] = std::to_string(pick(-2, n + 2)); break;
        case 3: tokens.insert(where, "0"); break;
        case 4: tokens[at] = pick(0, 1) ? "x" : "*"; break;
        case 5: tokens[at] = (pick(0, 1) ? "+" : "-") + tokens[at]; break;
        case 6: tokens[at] = std::string(static_cast<std::size_t>(pick(1, 14)), '0') + tokens[at]; break;
        case 7: tokens[at] = pick(0, 1) ? "2147483648" : "-2147483649"; break;
        case 8: tokens[at] += pick(0, 1) ? "q" : "*"; break;
        default: tokens.resize(at); break;
        }
    }
    if (pick(0, 9) == 0)
        tokens[0] = std::to_string(pick(-1, n + 2));
    std::string text;
    for (const auto& token : tokens)
        text += token + (pick(0, 7) == 0 ? "\r\n" : " ");
    return text;
}

TEST(LiteralFoundation, SmallTreesWholeAndDamaged)
{
    std::mt19937 random(20240611);
    for (int round = 0; round < 300; ++round) {
        std::vector<std::string> graphs;
        for (int k = 0; k < 6; ++k) {
            const i32 n = std::uniform_int_distribution<i32>(1, 12)(random);
            const Adjacency tree = randomTree(n, random);
            graphs.push_back(k % 2 == 0 ? foText(tree) : damaged(tree, random));
        }
        const std::string text = libraryOf(graphs);
        SCOPED_TRACE(text);
        expectAsTheRulesRead(text);
        if (HasFailure())
            return;
    }
}

TEST(LiteralFoundation, TreesOfAThousandVerticesAndTheirFaults)
{
    std::mt19937 random(31337);
    for (int round = 0; round < 6; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(800, 1500)(random);
        const Adjacency tree = round % 2 == 0 ? test_trees::uniformRandomTree(n, random())
                                              : test_trees::randomRecursiveTree(n, random());
        // The same tree with a chord, with one edge named from one end only,
        // with one edge gone, and with one neighbour named twice.
        Adjacency chord = tree, oneSided = tree, cut = tree, twice = tree;
        const i32 b = tree[0][0];
        i32 c = 2;
        while (std::find(tree[0].begin(), tree[0].end(), c) != tree[0].end())
            ++c;
        chord[0].push_back(c);
        chord[static_cast<std::size_t>(c - 1)].push_back(1);
        oneSided[0].erase(oneSided[0].begin());
        cut[0].erase(cut[0].begin());
        auto& back = cut[static_cast<std::size_t>(b - 1)];
        back.erase(std::find(back.begin(), back.end(), 1));
        twice[static_cast<std::size_t>(b - 1)].push_back(1);
        twice[0].push_back(b);
        const std::string text = libraryOf({foText(tree), foText(chord), foText(oneSided), foText(cut),
                                            foText(twice), damaged(tree, random)});
        SCOPED_TRACE(round);
        expectAsTheRulesRead(text);
    }
}

// The index and every graph as read from `text` and, by the engine, from
// the file at `path` holding it; empty when they agree with the rules.
std::string readingDifference(const std::string& text, const std::string& path)
{
    EventLog rulesUi, textUi, fileUi;
    std::istringstream rulesIn(text), textIn(text);
    const qm::GraphLibrary expected = literal::readLibraryIndex(rulesIn, path, rulesUi);
    const qm::GraphLibrary fromText = qm::readLibraryIndex(textIn, path, textUi);
    const qm::GraphLibrary fromFile = qm::readLibraryIndex(path, fileUi);
    auto describeIndex = [](const qm::GraphLibrary& library, EventLog& ui) {
        Transcript lines{{"count", {library.count}}};
        for (const auto& entry : library.entries)
            lines.push_back({entry.name, {entry.position.value_or(-1), entry.size}});
        const Transcript events = eventsOf(ui);
        lines.insert(lines.end(), events.begin(), events.end());
        return lines;
    };
    const Transcript wantedIndex = describeIndex(expected, rulesUi);
    std::string found = difference(describeIndex(fromText, textUi), wantedIndex)
                      + difference(describeIndex(fromFile, fileUi), wantedIndex);
    for (std::size_t k = 0; k < expected.entries.size() && found.empty(); ++k) {
        std::istringstream graphRulesIn(text), graphTextIn(text);
        auto withEvents = [](const qm::Graph& graph, EventLog& ui) {
            Transcript lines = describe(graph);
            const Transcript events = eventsOf(ui);
            lines.insert(lines.end(), events.begin(), events.end());
            return lines;
        };
        const auto wanted = withEvents(literal::loadGraph(graphRulesIn, expected.entries[k].position, rulesUi),
                                       rulesUi);
        found += difference(withEvents(qm::loadGraph(graphTextIn, expected.entries[k].position, textUi), textUi),
                            wanted);
        found += difference(withEvents(qm::loadGraph(fromFile, static_cast<i32>(k) + 1, fileUi), fileUi), wanted);
        if (!found.empty())
            found = "graph " + std::to_string(k + 1) + ":\n" + found;
    }
    return found;
}

// A library far larger than the reader's blocks, its integers padded with
// zeros to every width up to 16 digits (beyond the reader's quick path),
// signs and blanks of every kind in runs; shifted by 0 .. 31 blanks, so
// that every kind of token is cut at the block boundaries somewhere.
TEST(LiteralFoundation, TokensCutAtBlockBoundaries)
{
    std::mt19937 random(4711);
    auto pick = [&](int from, int to) { return std::uniform_int_distribution<int>(from, to)(random); };
    const std::string blanks = " \t\r\n\v\f";
    auto padded = [&](const std::string& lists) {
        std::istringstream in(lists);
        std::string text;
        for (std::string token; in >> token;) {
            const int width = pick(1, 16);
            if (pick(0, 30) == 0)
                text += '+';
            if (static_cast<int>(token.size()) < width)
                text += std::string(static_cast<std::size_t>(width) - token.size(), '0');
            text += token;
            const int run = pick(0, 20) == 0 ? pick(2, 40) : 1;
            for (int k = 0; k < run; ++k)
                text += blanks[static_cast<std::size_t>(pick(0, 5))];
        }
        return text;
    };
    const std::string library = libraryOf({padded(foText(test_trees::uniformRandomTree(12'000, 4711))),
                                           padded(foText(test_trees::randomRecursiveTree(9'000, 4712))),
                                           padded(foText(star(2000)))});
    ASSERT_GT(library.size(), std::size_t{400'000});
    expectAsTheRulesRead(library);

    const fs::path folder = fs::temp_directory_path() / ("quillmore-literal-" + std::to_string(getpid()));
    fs::create_directories(folder);
    const std::string path = (folder / "blocks.drg").string();
    for (std::size_t shift = 0; shift < 32; ++shift) {
        SCOPED_TRACE("shifted by " + std::to_string(shift));
        const std::string text = std::string(shift, shift % 2 == 0 ? ' ' : '\n') + library;
        std::ofstream(path, std::ios::binary | std::ios::trunc) << text;
        EXPECT_EQ(readingDifference(text, path), "");
    }
    fs::remove_all(folder);
}

TEST(LiteralFoundation, BigTreesRootedAndLevelled)
{
    expectAsTheRulesRead(libraryOf({foText(test_trees::uniformRandomTree(100'000, 1)),
                                    foText(test_trees::randomRecursiveTree(50'000, 2)), chainText(30'000),
                                    foText(star(20'000))}));
}

TEST(LiteralFoundation, TheFuzzersSeedLibraries)
{
    int libraries = 0;
    for (const auto& file : fs::directory_iterator(QM_FUZZ_CORPUS_DIR)) {
        SCOPED_TRACE(file.path().filename().string());
        std::ifstream in(file.path(), std::ios::binary);
        const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        expectAsTheRulesRead(text);
        // Cut short everywhere: every prefix is a library too.
        for (std::size_t length = 0; length < text.size(); length += 1 + text.size() / 40)
            expectAsTheRulesRead(text.substr(0, length));
        ++libraries;
    }
    EXPECT_GT(libraries, 0);
}

} // namespace
