#pragma once
#include "commands/slots.h"
#include "core/big_count.h"
#include "core/formats/format.h"
#include "core/user_interface.h"
#include "counting/substitution_count.h"

#include <atomic>

#include <cstdint>
#include <functional>
#include <istream>
#include <memory>
#include <mutex>
#include <stop_token>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// Which way the graphs of a library are counted: Both for a library
// tabled against itself, read once for both sides.
enum class TableRole { Patterns, Targets, Both };

// One graph of a library as the table reads it.
struct TableEntry {
    std::string name;
    i32 vertexCount = 0;
    ChooseOutcome check = ChooseOutcome::Accepted;
};

// When a library read as patterns has its patterns prepared: at once, or
// as countTable first counts each, on the table's threads (the weighing of
// a small pattern's roots is most of the reading's time, which would
// otherwise be spent on one thread before the table starts).
enum class PatternPreparing { AtOnce, AsCounted };

// A library read once for a table: every entry the file holds, checked as a
// chosen graph is, and the accepted trees prepared for counting in the
// library's role (the other vector stays empty unless the role is Both; a
// rejected entry has an empty record).
struct TableLibrary {
    std::string path;
    std::vector<TableEntry> entries;
    // Empty with PatternPreparing::AsCounted: the records are in `asCounted`.
    std::vector<CountPattern> patterns;
    std::vector<CountTarget> targets;
    // Entries the library's count claims beyond those its file holds; the
    // table leaves them out.
    std::int64_t missing = 0;

    // The patterns prepared as counted, by entry: each made from its graph
    // (emptied then) the first time it is asked for.
    struct PatternsAsCounted {
        std::vector<Graph> graphs;
        std::vector<CountPattern> patterns;
        std::unique_ptr<std::once_flag[]> making;
        std::unique_ptr<std::atomic<bool>[]> made; // asked before the flag, which costs more
    };
    std::shared_ptr<PatternsAsCounted> asCounted;

    // The pattern of an entry (0-based), prepared now if it was left for the
    // table. Safe to call on several threads at once.
    const CountPattern& pattern(std::size_t entry) const;
};

// Reads every graph of `in` (named `file` in messages, in the format that
// `options` and the file settle, as every command reads a library), one
// after the other, stepping `ui`'s progress once per graph. A graph without
// a name (graph6, sparse6, edge lists) is G1, G2, ... by its place. Throws
// GraphFileError for a malformed line. On `threads` threads, the reading
// stays in order on one at a time and, once a small library's worth has
// been prepared on the calling thread, the graphs are checked and prepared
// in batches beside it. With PatternPreparing::AsCounted (for a role but
// Targets) the patterns of the graphs read on the calling thread are only
// checked, and kept as graphs until a table counts them (those of the
// batches are prepared beside the reading anyway). Memory: the prepared
// trees, about proportional to the input, and a few batches of graphs.
TableLibrary readTableLibrary(std::istream& in, const std::string& file, const ReadOptions& options, TableRole role,
                              UserInterface& ui, unsigned threads = 1,
                              PatternPreparing preparing = PatternPreparing::AtOnce);

// Appends one graph to a table library whose patterns are prepared at once,
// as readTableLibrary appends each it reads: named `name` (G and its place when empty), `check` the outcome of
// its checks, prepared for counting in `role` when accepted.
void addTableEntry(TableLibrary& library, std::string name, const Graph& graph, ChooseOutcome check, TableRole role);

// Why a pair has the count it has.
enum class PairStatus {
    Ok,
    Larger, // the graph to embed has more vertices than the other: count 0
    PatternAsymmetric,
    PatternNotATree,
    TargetAsymmetric,
    TargetNotATree,
    TooWide,       // a pattern vertex needs too many states
    TooMuchMemory, // the count's tables would pass the memory limit
    TooManySteps,  // the count, or its exact passes, would pass the step limit
};

// The status column's word: "ok", "larger", "pattern-asymmetric",
// "pattern-not-a-tree", "target-asymmetric", "target-not-a-tree",
// "too-wide", "too-much-memory", "too-many-steps".
std::string_view statusWord(PairStatus status);

struct TableOptions {
    // Count each entry of the second library into the entry of the first.
    bool reverse = false;
    unsigned threads = 1;
    // Only the pairs whose place in the whole table's order is
    // partResidue modulo partModulus (0 <= partResidue < partModulus).
    std::uint64_t partResidue = 0;
    std::uint64_t partModulus = 1;
    CountLimits limits;
};

// One pair of the table. Pattern and target name the two libraries'
// entries (with reverse, the target's entry is the one embedded).
struct TableRow {
    std::uint64_t place = 0; // in the whole table's order, from 0
    i32 patternEntry = 0;    // 1-based
    i32 targetEntry = 0;
    const TableEntry* pattern = nullptr;
    const TableEntry* target = nullptr;
    PairStatus status = PairStatus::Ok;
    BigCount count; // the count for Ok, 0 for Larger, else nothing
};

// The rows of the table's part, pattern entry then target entry: how many
// the part holds.
std::uint64_t tableRowCount(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options);

enum class TableEnd { Finished, Stopped, SinkRefused };

struct TableOutcome {
    TableEnd end = TableEnd::Finished;
    std::uint64_t rowsWritten = 0;
};

// Where the rows of a table go: each is turned into text on the thread that
// counted it, and the text goes out in the table's order.
struct TableSink {
    // Appends the row's text to `text`. Called on the table's threads,
    // several at once, so it may only read what they share.
    std::function<void(const TableRow& row, std::string& text)> format;
    // The text of the next `rows` rows in the table's order, on the thread
    // that called countTable, as soon as they and all before them are
    // counted; false ends the table (the output failed).
    std::function<bool(std::string_view text, std::uint64_t rows)> write;
};

// Counts every pair of the part on options.threads threads, with the
// counting method of countSubstitutions, and hands the rows to the sink in
// the table's order, in pieces of consecutive rows, each as soon as it and
// all before it are counted. `stop` is polled often on every thread, also
// inside a long count; a stop ends the table after the rows handed over. Needs `patterns` read as patterns and
// `targets` as targets (with reverse, the other way round). Memory beyond
// the libraries: a bounded number of rows and one count per thread.
TableOutcome countTable(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options,
                        const TableSink& sink, const std::stop_token& stop = {});
// The same for a front end whose stop is a question it answers now and
// then (the Python module, whose signal handlers run on the caller's
// thread): `stopRequested` is asked as often as `stop` would be polled.
TableOutcome countTable(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options,
                        const TableSink& sink, const std::function<bool()>& stopRequested);

} // namespace qm
