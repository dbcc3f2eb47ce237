// The count table over whole libraries: every cell against the count of its
// pair, the order of the rows on any number of threads, parts that merge
// into the whole, and the ends a stop and a failing sink give.
#include "commands/count_table.h"
#include "accepted_graph.h"
#include "all_trees.h"
#include "core/library.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using qm::i32;
using test_trees::Adjacency;
using test_trees::Entry;

// All trees of 1 to `n` vertices, then one graph of each kind the checks
// refuse.
std::vector<Entry> smallLibrary(i32 n)
{
    std::vector<Entry> entries;
    for (i32 size = 1; size <= n; ++size) {
        int k = 0;
        for (Adjacency& tree : test_trees::allTrees(size))
            entries.push_back({"T" + std::to_string(size) + "_" + std::to_string(++k), std::move(tree)});
    }
    entries.push_back({"Asymmetric", {{2}, {}}});
    entries.push_back({"Triangle", {{2, 3}, {1, 3}, {1, 2}}});
    entries.push_back({"Empty", {}});
    entries.push_back({"Apart", {{2}, {1}, {}}});
    return entries;
}

struct Cell {
    std::uint64_t place = 0;
    i32 pattern = 0, target = 0;
    qm::PairStatus status = qm::PairStatus::Ok;
    std::string count;
    friend bool operator==(const Cell&, const Cell&) = default;
};

std::ostream& operator<<(std::ostream& out, const Cell& cell)
{
    return out << cell.place << ": " << cell.pattern << " " << cell.target << " "
               << qm::statusWord(cell.status) << " " << cell.count;
}

// A row's text for the tests' sinks: its cell's fields, parsed back in order.
void appendCell(const qm::TableRow& row, std::string& text)
{
    const bool counted = row.status == qm::PairStatus::Ok || row.status == qm::PairStatus::Larger;
    text += std::to_string(row.place) + ' ' + std::to_string(row.patternEntry) + ' ' + std::to_string(row.targetEntry)
            + ' ' + std::to_string(static_cast<int>(row.status)) + ' ' + (counted ? qm::decimalText(row.count) : "-")
            + '\n';
}

std::vector<Cell> cellsOf(std::string_view text)
{
    std::vector<Cell> cells;
    std::istringstream in{std::string(text)};
    Cell cell;
    int status = 0;
    while (in >> cell.place >> cell.pattern >> cell.target >> status >> cell.count) {
        cell.status = static_cast<qm::PairStatus>(status);
        if (cell.count == "-")
            cell.count.clear();
        cells.push_back(cell);
    }
    return cells;
}

class CountTable : public ::testing::Test {
protected:
    void SetUp() override
    {
        std::string name = (fs::temp_directory_path() / "quillmore-table-XXXXXX").string();
        ASSERT_NE(mkdtemp(name.data()), nullptr);
        folder = name;
    }
    void TearDown() override { fs::remove_all(folder); }

    qm::TableLibrary library(const std::string& name, const std::vector<Entry>& entries, qm::TableRole role,
                             unsigned threads = 1,
                             qm::PatternPreparing preparing = qm::PatternPreparing::AtOnce) const
    {
        const std::string path = (folder / name).string();
        std::ofstream(path, std::ios::binary) << test_trees::libraryText(entries);
        qm::SilentInterface ui;
        std::ifstream in(path, std::ios::binary);
        return qm::readTableLibrary(in, path, {}, role, ui, threads, preparing);
    }

    static std::vector<Cell> cells(const qm::TableLibrary& patterns, const qm::TableLibrary& targets,
                                   const qm::TableOptions& options, qm::TableOutcome* outcome = nullptr,
                                   const std::stop_token& stop = {})
    {
        std::vector<Cell> rows;
        const qm::TableOutcome ended = qm::countTable(patterns, targets, options,
                                                      {.format = appendCell,
                                                       .write =
                                                           [&](std::string_view text, std::uint64_t count) {
                                                               const std::vector<Cell> piece = cellsOf(text);
                                                               EXPECT_EQ(piece.size(), count);
                                                               rows.insert(rows.end(), piece.begin(), piece.end());
                                                               return true;
                                                           }},
                                                      stop);
        if (outcome != nullptr)
            *outcome = ended;
        else
            EXPECT_EQ(ended.end, qm::TableEnd::Finished);
        EXPECT_EQ(ended.rowsWritten, rows.size());
        return rows;
    }

    fs::path folder;
};

qm::PairStatus statusOf(const qm::SubstitutionCount& counted)
{
    if (!counted.refusal)
        return qm::PairStatus::Ok;
    switch (counted.refusal->limit) {
    case qm::CountRefusal::Limit::StatesPerVertex: return qm::PairStatus::TooWide;
    case qm::CountRefusal::Limit::Bytes: return qm::PairStatus::TooMuchMemory;
    default: return qm::PairStatus::TooManySteps;
    }
}

// What the count of the one pair says, from the graphs themselves.
Cell expectedCell(const std::vector<Entry>& first, const std::vector<Entry>& second, std::size_t p, std::size_t t,
                  const qm::TableOptions& options)
{
    Cell cell{p * second.size() + t, static_cast<i32>(p + 1), static_cast<i32>(t + 1), qm::PairStatus::Ok, ""};
    const auto checked = [](const Adjacency& adjacency, qm::Graph& graph) {
        qm::SilentInterface ui;
        std::istringstream in(test_trees::foText(adjacency));
        graph = qm::loadGraph(in, 0, ui);
        return qm::checkGraph(graph, ui);
    };
    qm::Graph a, b;
    if (const auto check = checked(first[p].tree, a); check != qm::ChooseOutcome::Accepted) {
        cell.status = check == qm::ChooseOutcome::Asymmetric ? qm::PairStatus::PatternAsymmetric
                                                             : qm::PairStatus::PatternNotATree;
        return cell;
    }
    if (const auto check = checked(second[t].tree, b); check != qm::ChooseOutcome::Accepted) {
        cell.status = check == qm::ChooseOutcome::Asymmetric ? qm::PairStatus::TargetAsymmetric
                                                             : qm::PairStatus::TargetNotATree;
        return cell;
    }
    const qm::Graph& pattern = options.reverse ? b : a;
    const qm::Graph& target = options.reverse ? a : b;
    if (pattern.vertexCount > target.vertexCount) {
        cell.status = qm::PairStatus::Larger;
        cell.count = "0";
        return cell;
    }
    const qm::SubstitutionCount counted = qm::countSubstitutions(pattern, target, options.limits);
    cell.status = statusOf(counted);
    if (!counted.refusal)
        cell.count = qm::decimalText(counted.substitutions);
    return cell;
}

TEST_F(CountTable, EveryCellIsTheCountOfItsPairEitherWayRound)
{
    const std::vector<Entry> first = smallLibrary(6);
    std::vector<Entry> second = smallLibrary(8);
    std::rotate(second.begin(), second.begin() + 7, second.end());
    struct Case {
        const char* name;
        qm::TableOptions options;
        // For the library read as patterns: prepared as the table counts
        // them, on its threads.
        qm::PatternPreparing preparing = qm::PatternPreparing::AtOnce;
    };
    Case cases[] = {{"Forward", {}},
                    {"Reverse", {}},
                    {"TightLimits", {}},
                    {"ForwardAsCounted", {}, qm::PatternPreparing::AsCounted},
                    {"ReverseAsCounted", {}, qm::PatternPreparing::AsCounted},
                    {"TightLimitsAsCounted", {}, qm::PatternPreparing::AsCounted}};
    for (const int reversed : {1, 4})
        cases[reversed].options.reverse = true;
    // A star's four leaves need five states; a kind with tables over eight
    // target vertices needs 256 bytes.
    for (const int tight : {2, 5}) {
        cases[tight].options.threads = 3;
        cases[tight].options.limits = {.statesPerVertex = 4, .steps = 150, .bytes = 250};
    }
    cases[3].options.threads = cases[4].options.threads = 4;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const auto role = [&](bool firstLibrary) {
            return firstLibrary != c.options.reverse ? qm::TableRole::Patterns : qm::TableRole::Targets;
        };
        const qm::TableLibrary patterns = library("first.drg", first, role(true), 1, c.preparing);
        const qm::TableLibrary targets = library("second.drg", second, role(false), 1, c.preparing);
        const std::vector<Cell> rows = cells(patterns, targets, c.options);
        ASSERT_EQ(rows.size(), first.size() * second.size());
        std::vector<int> statuses(9, 0);
        for (std::size_t k = 0; k < rows.size(); ++k) {
            const Cell expected = expectedCell(first, second, k / second.size(), k % second.size(), c.options);
            ASSERT_EQ(rows[k], expected);
            ++statuses[static_cast<std::size_t>(rows[k].status)];
        }
        for (std::size_t s = 0; s < statuses.size(); ++s) {
            const bool refusal = s > static_cast<std::size_t>(qm::PairStatus::TargetNotATree);
            if (!refusal || std::string(c.name).starts_with("TightLimits")) {
                EXPECT_GT(statuses[s], 0) << qm::statusWord(static_cast<qm::PairStatus>(s));
            }
        }
    }
}

TEST_F(CountTable, PartsMergeIntoTheWholeTableOnAnyNumberOfThreads)
{
    const std::vector<Entry> entries = smallLibrary(8);
    const qm::TableLibrary patterns = library("p.drg", entries, qm::TableRole::Patterns);
    const qm::TableLibrary targets = library("t.drg", entries, qm::TableRole::Targets);
    const std::vector<Cell> whole = cells(patterns, targets, {});
    for (unsigned threads : {1u, 4u})
        for (std::uint64_t modulus : {1u, 3u, 7u}) {
            SCOPED_TRACE(std::to_string(threads) + " threads, " + std::to_string(modulus) + " parts");
            std::vector<Cell> merged;
            for (std::uint64_t residue = 0; residue < modulus; ++residue) {
                qm::TableOptions options;
                options.threads = threads;
                options.partResidue = residue;
                options.partModulus = modulus;
                const std::vector<Cell> part = cells(patterns, targets, options);
                EXPECT_EQ(part.size(), qm::tableRowCount(patterns, targets, options));
                for (const Cell& cell : part)
                    EXPECT_EQ(cell.place % modulus, residue);
                merged.insert(merged.end(), part.begin(), part.end());
            }
            std::sort(merged.begin(), merged.end(), [](const Cell& a, const Cell& b) { return a.place < b.place; });
            EXPECT_EQ(merged, whole);
        }
}

TEST_F(CountTable, RowsComeInOrderAsTheyAreCountedAndEndWhereTheSinkFails)
{
    // Enough small pairs for several pieces of rows.
    const std::vector<Entry> entries = smallLibrary(10);
    const qm::TableLibrary patterns = library("p.drg", entries, qm::TableRole::Patterns);
    const qm::TableLibrary targets = library("t.drg", entries, qm::TableRole::Targets);
    qm::TableOptions options;
    options.threads = 5;
    int pieces = 0;
    const std::vector<Cell> whole = cells(patterns, targets, options);
    qm::countTable(patterns, targets, options,
                   {.format = appendCell, .write = [&](std::string_view, std::uint64_t) { return ++pieces > 0; }});
    ASSERT_GT(pieces, 3);
    for (int failAt : {1, 2, pieces / 2, pieces}) {
        SCOPED_TRACE("the sink fails at piece " + std::to_string(failAt) + " of " + std::to_string(pieces));
        std::vector<Cell> written;
        int piece = 0;
        const qm::TableOutcome outcome =
            qm::countTable(patterns, targets, options,
                           {.format = appendCell, .write = [&](std::string_view text, std::uint64_t) {
                                if (++piece == failAt)
                                    return false;
                                const std::vector<Cell> rows = cellsOf(text);
                                written.insert(written.end(), rows.begin(), rows.end());
                                return true;
                            }});
        EXPECT_EQ(outcome.end, qm::TableEnd::SinkRefused);
        EXPECT_EQ(piece, failAt);
        EXPECT_EQ(outcome.rowsWritten, written.size());
        EXPECT_TRUE(std::equal(written.begin(), written.end(), whole.begin()));
    }
}

TEST_F(CountTable, AStopEndsTheTableAfterTheRowsHandedOver)
{
    const std::vector<Entry> entries = smallLibrary(9);
    const qm::TableLibrary patterns = library("p.drg", entries, qm::TableRole::Patterns);
    const qm::TableLibrary targets = library("t.drg", entries, qm::TableRole::Targets);
    const std::vector<Cell> whole = cells(patterns, targets, {});
    for (unsigned threads : {1u, 3u}) {
        SCOPED_TRACE(std::to_string(threads) + " threads");
        std::stop_source stop;
        std::vector<Cell> prefix;
        qm::TableOptions options;
        options.threads = threads;
        const qm::TableOutcome outcome =
            qm::countTable(patterns, targets, options,
                           {.format = appendCell,
                            .write =
                                [&](std::string_view text, std::uint64_t) {
                                    const std::vector<Cell> rows = cellsOf(text);
                                    prefix.insert(prefix.end(), rows.begin(), rows.end());
                                    if (prefix.size() >= 3000)
                                        stop.request_stop();
                                    return true;
                                }},
                           stop.get_token());
        EXPECT_EQ(outcome.end, qm::TableEnd::Stopped);
        EXPECT_EQ(outcome.rowsWritten, prefix.size());
        EXPECT_GE(prefix.size(), 3000u);
        EXPECT_LT(prefix.size(), whole.size());
        EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), whole.begin()));
    }
}

TEST_F(CountTable, ALibraryReadOnceForBothSidesGivesTheTableOfTwoReadings)
{
    // Enough vertices that a reading on threads prepares the first graphs
    // itself and the rest in batches beside it, the refused kinds among them.
    std::vector<Entry> entries;
    for (int copy = 0; copy < 3; ++copy) {
        std::vector<Entry> part = smallLibrary(copy == 2 ? 11 : 12);
        std::rotate(part.begin(), part.end() - 4, part.end());
        entries.insert(entries.end(), part.begin(), part.end());
    }
    const qm::TableLibrary patterns = library("p.drg", entries, qm::TableRole::Patterns);
    const qm::TableLibrary targets = library("t.drg", entries, qm::TableRole::Targets);
    std::size_t vertices = 0;
    for (const qm::TableEntry& entry : patterns.entries)
        vertices += static_cast<std::size_t>(std::max(entry.vertexCount, 0));
    ASSERT_GT(vertices, std::size_t{3} << 13);
    for (bool reverse : {false, true}) {
        qm::TableOptions options;
        options.reverse = reverse;
        options.threads = 3;
        options.partModulus = 97;
        options.partResidue = 5;
        const std::vector<Cell> twice =
            reverse ? cells(targets, patterns, options) : cells(patterns, targets, options);
        ASSERT_EQ(twice.size(), qm::tableRowCount(patterns, targets, options));
        for (unsigned threads : {1u, 4u}) {
            SCOPED_TRACE(std::string(reverse ? "reverse, " : "forward, ") + std::to_string(threads) + " threads");
            const qm::TableLibrary both = library("b.drg", entries, qm::TableRole::Both, threads,
                                                  threads > 1 ? qm::PatternPreparing::AsCounted
                                                              : qm::PatternPreparing::AtOnce);
            ASSERT_EQ(both.entries.size(), entries.size());
            for (std::size_t k = 0; k < entries.size(); ++k) {
                EXPECT_EQ(both.entries[k].name, patterns.entries[k].name);
                EXPECT_EQ(both.entries[k].vertexCount, patterns.entries[k].vertexCount);
                EXPECT_EQ(both.entries[k].check, patterns.entries[k].check);
            }
            EXPECT_EQ(cells(both, both, options), twice);
        }
    }
}

TEST_F(CountTable, EntriesTheFileLacksAreLeftOut)
{
    const std::string path = (folder / "short.drg").string();
    std::ofstream(path, std::ios::binary) << "5\n" << "P 2\n2 0 1 0\n";
    qm::SilentInterface ui;
    std::ifstream in(path, std::ios::binary);
    const qm::TableLibrary read = qm::readTableLibrary(in, path, {}, qm::TableRole::Targets, ui);
    ASSERT_EQ(read.entries.size(), 1u);
    EXPECT_EQ(read.entries[0].name, "P");
    EXPECT_EQ(read.entries[0].vertexCount, 2);
    EXPECT_EQ(read.missing, 4);
    EXPECT_EQ(qm::tableRowCount(read, read, {}), 1u);
}

} // namespace
