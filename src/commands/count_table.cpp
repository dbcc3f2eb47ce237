#include "commands/count_table.h"

#include "commands/tree_test.h"
#include "core/formats/graph_reader.h"
#include "core/formats/nauty_lines.h"
#include "core/in_order_run.h"
#include "core/library.h"

#include <algorithm>
#include <stop_token>

namespace qm {

namespace {

// A graph read, checked and prepared for counting in a role (its pattern
// left as the accepted graph when patterns are prepared as counted).
struct PreparedEntry {
    std::string name;
    i32 vertexCount = 0;
    ChooseOutcome check = ChooseOutcome::Accepted;
    CountPattern pattern;
    CountTarget target;
    Graph patternGraph;
};

PreparedEntry prepareEntry(NamedGraph& named, TableRole role, TreeTest& isTree, PatternPreparing preparing)
{
    static const Graph none;
    Graph& graph = named.graph;
    PreparedEntry entry{std::move(named.name), graph.vertexCount, ChooseOutcome::Accepted, {}, {}, {}};
    // The one walk tells a tree; the checks themselves say why another is not one.
    if (!isTree(graph)) {
        SilentInterface quiet; // a graph of no vertices says "Error in data" to nobody
        entry.check = checkGraph(graph, quiet);
    }
    const bool accepted = entry.check == ChooseOutcome::Accepted;
    const Graph& prepared = accepted ? graph : none;
    if (role != TableRole::Patterns)
        entry.target = prepareCountTarget(prepared);
    if (role != TableRole::Targets) {
        if (preparing == PatternPreparing::AtOnce)
            entry.pattern = prepareCountPattern(prepared);
        else if (accepted)
            entry.patternGraph = std::move(graph);
    }
    return entry;
}

void addEntry(TableLibrary& library, PreparedEntry&& prepared, TableRole role)
{
    const auto entry = static_cast<std::int64_t>(library.entries.size()) + 1;
    library.entries.push_back({prepared.name.empty() ? generatedName("G", entry) : std::move(prepared.name),
                               prepared.vertexCount, prepared.check});
    if (role != TableRole::Targets) {
        if (library.asCounted) {
            // Prepared already unless its graph came along.
            library.asCounted->graphs.push_back(std::move(prepared.patternGraph));
            library.asCounted->patterns.push_back(std::move(prepared.pattern));
        } else {
            library.patterns.push_back(std::move(prepared.pattern));
        }
    }
    if (role != TableRole::Patterns)
        library.targets.push_back(std::move(prepared.target));
}

// Graphs read one after the other, a batch of them prepared on a thread.
struct ReadBatch {
    // Decoded and emptied by the one thread that prepares the batch.
    mutable std::vector<NamedGraph> graphs;
};
constexpr std::size_t batchGraphs = 64;
constexpr std::size_t batchVertices = std::size_t{1} << 16;
// A library of fewer vertices than this is prepared faster on the calling
// thread than threads can be started and stopped for it (a few
// milliseconds): the first of a bigger one is, too.
constexpr std::size_t serialVertices = std::size_t{1} << 14;

} // namespace

TableLibrary readTableLibrary(std::istream& in, const std::string& file, const ReadOptions& options, TableRole role,
                              UserInterface& ui, unsigned threads, PatternPreparing preparing)
{
    TableLibrary library;
    library.path = file;
    if (role == TableRole::Targets)
        preparing = PatternPreparing::AtOnce;
    if (preparing == PatternPreparing::AsCounted)
        library.asCounted = std::make_shared<TableLibrary::PatternsAsCounted>();
    GraphReader reader(in, file, options);
    TreeTest isTree;
    std::size_t vertices = 0;
    bool more = true;
    NamedGraph named;
    while ((threads <= 1 || vertices < serialVertices) && (more = reader.next(named))) {
        vertices += static_cast<std::size_t>(std::max(named.graph.vertexCount, 0));
        addEntry(library, prepareEntry(named, role, isTree, preparing), role);
        ui.stepProgress();
    }
    if (more && threads > 1) {
        // Reading stays in order, one batch at a time; nauty's decoding,
        // the checks and the preparing (weighing a pattern's roots, most of
        // a small library's time) go to the threads.
        reader.deferDecoding();
        runInOrder<ReadBatch, std::vector<PreparedEntry>>(
            threads, 2 * threads,
            [&]() -> std::optional<ReadBatch> {
                ReadBatch batch;
                std::size_t size = 0;
                while (batch.graphs.size() < batchGraphs && size < batchVertices) {
                    if (!reader.next(batch.graphs.emplace_back())) {
                        batch.graphs.pop_back();
                        break;
                    }
                    const NamedGraph& graph = batch.graphs.back();
                    size += graph.pendingLine.empty() ? static_cast<std::size_t>(graph.graph.vertexCount)
                                                      : graph.pendingLine.size();
                }
                if (batch.graphs.empty())
                    return std::nullopt;
                return batch;
            },
            [&](const ReadBatch& read) -> std::optional<std::vector<PreparedEntry>> {
                NautyCodec nauty;
                TreeTest test;
                std::vector<PreparedEntry> prepared;
                prepared.reserve(read.graphs.size());
                for (NamedGraph& named : read.graphs) {
                    if (!named.pendingLine.empty())
                        nauty.decodePending(named);
                    prepared.push_back(prepareEntry(named, role, test, PatternPreparing::AtOnce));
                }
                return prepared;
            },
            [&](std::vector<PreparedEntry>& prepared) {
                for (PreparedEntry& entry : prepared) {
                    addEntry(library, std::move(entry), role);
                    ui.stepProgress();
                }
                return true;
            });
    }
    library.missing = reader.missingEntries();
    library.entries.shrink_to_fit();
    library.patterns.shrink_to_fit();
    library.targets.shrink_to_fit();
    if (library.asCounted) {
        TableLibrary::PatternsAsCounted& left = *library.asCounted;
        left.making = std::make_unique<std::once_flag[]>(left.graphs.size());
        left.made = std::make_unique<std::atomic<bool>[]>(left.graphs.size());
        // An accepted graph has a vertex: the others were prepared in their batches, or refused.
        for (std::size_t entry = 0; entry < left.graphs.size(); ++entry)
            left.made[entry].store(left.graphs[entry].vertexCount == 0, std::memory_order_relaxed);
    }
    return library;
}

const CountPattern& TableLibrary::pattern(std::size_t entry) const
{
    if (!asCounted)
        return patterns[entry];
    PatternsAsCounted& left = *asCounted;
    if (!left.made[entry].load(std::memory_order_acquire))
        std::call_once(left.making[entry], [&] {
            left.patterns[entry] = prepareCountPattern(left.graphs[entry]);
            left.graphs[entry] = Graph{};
            left.made[entry].store(true, std::memory_order_release);
        });
    return left.patterns[entry];
}

void addTableEntry(TableLibrary& library, std::string name, const Graph& graph, ChooseOutcome check, TableRole role)
{
    static const Graph none;
    const Graph& prepared = check == ChooseOutcome::Accepted ? graph : none;
    PreparedEntry entry{std::move(name), graph.vertexCount, check, {}, {}, {}};
    if (role != TableRole::Targets)
        entry.pattern = prepareCountPattern(prepared);
    if (role != TableRole::Patterns)
        entry.target = prepareCountTarget(prepared);
    addEntry(library, std::move(entry), role);
}

std::string_view statusWord(PairStatus status)
{
    switch (status) {
    case PairStatus::Ok: return "ok";
    case PairStatus::Larger: return "larger";
    case PairStatus::PatternAsymmetric: return "pattern-asymmetric";
    case PairStatus::PatternNotATree: return "pattern-not-a-tree";
    case PairStatus::TargetAsymmetric: return "target-asymmetric";
    case PairStatus::TargetNotATree: return "target-not-a-tree";
    case PairStatus::TooWide: return "too-wide";
    case PairStatus::TooMuchMemory: return "too-much-memory";
    case PairStatus::TooManySteps: return "too-many-steps";
    }
    return {};
}

namespace {

std::uint64_t wholeTableSize(const TableLibrary& patterns, const TableLibrary& targets)
{
    // The cast makes the multiplication 64 bits wide even where size_t is narrower.
    return static_cast<std::uint64_t>(patterns.entries.size()) * targets.entries.size();
}

PairStatus refusalStatus(const CountRefusal& refusal)
{
    switch (refusal.limit) {
    case CountRefusal::Limit::StatesPerVertex: return PairStatus::TooWide;
    case CountRefusal::Limit::Bytes: return PairStatus::TooMuchMemory;
    case CountRefusal::Limit::Steps:
    // Both step limits leave the switch and share the status returned after it.
    case CountRefusal::Limit::ExactSteps: break;
    }
    return PairStatus::TooManySteps;
}

PairStatus checkStatus(ChooseOutcome check, bool pattern)
{
    if (check == ChooseOutcome::Asymmetric)
        return pattern ? PairStatus::PatternAsymmetric : PairStatus::TargetAsymmetric;
    return pattern ? PairStatus::PatternNotATree : PairStatus::TargetNotATree;
}

// Consecutive pairs of the part, from its `first` row up to `end`.
struct Piece {
    std::uint64_t first = 0;
    std::uint64_t end = 0;
};

// The text of a piece's rows.
struct PieceText {
    std::string text;
    std::uint64_t rows = 0;
};

// A piece is about this much work (in target and pattern vertices) or this
// many rows, whichever comes first, so that a few pieces per thread keep
// every thread busy and small pairs do not pay a hand-over each: a piece
// is claimed, and then delivered, under one lock, and a thread that finds
// it taken sleeps and takes tens of microseconds to wake, so pieces of a
// thousand small pairs (a third of a millisecond) queued the threads up on
// it.
constexpr std::uint64_t pieceVertices = std::uint64_t{1} << 18;
constexpr std::uint64_t pieceRows = 4096;
constexpr std::size_t piecesPerThread = 4;

class TableCounter {
public:
    bool stopped() const { return stopRequested_ && stopRequested_(); }

    TableCounter(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options,
                 std::function<bool()> stopRequested)
        : patterns_(patterns), targets_(targets), options_(options), stopRequested_(std::move(stopRequested)),
          rows_(tableRowCount(patterns, targets, options)), patternVertices_(verticesOf(patterns)),
          targetVertices_(verticesOf(targets))
    {
    }

    // Claims are made one at a time while the other threads wait for
    // theirs, so a piece's rows are walked entry by entry, without a
    // division per row.
    std::optional<Piece> claim()
    {
        if (next_ >= rows_)
            return std::nullopt;
        Piece piece{next_, next_};
        const std::uint64_t width = targetVertices_.size();
        const std::uint64_t place = placeOf(next_);
        std::uint64_t p = place / width, t = place % width;
        const std::uint64_t stepP = options_.partModulus / width, stepT = options_.partModulus % width;
        std::uint64_t vertices = 0;
        while (piece.end < rows_ && piece.end - piece.first < pieceRows && vertices < pieceVertices) {
            vertices += patternVertices_[static_cast<std::size_t>(p)] + targetVertices_[static_cast<std::size_t>(t)];
            ++piece.end;
            p += stepP;
            t += stepT;
            if (t >= width) {
                t -= width;
                ++p;
            }
        }
        next_ = piece.end;
        return piece;
    }

    // The piece's rows turned into text by `format`; nothing when a count
    // was stopped.
    std::optional<PieceText> compute(const Piece& piece,
                                     const std::function<void(const TableRow&, std::string&)>& format) const
    {
        PieceText result;
        for (std::uint64_t k = piece.first; k < piece.end; ++k) {
            if (stopped())
                return std::nullopt;
            // A stop in mid-count discards the piece's earlier rows too, so a piece is handed on
            // whole or not at all.
            std::optional<TableRow> row = rowOf(k);
            if (!row)
                return std::nullopt;
            format(*row, result.text);
            ++result.rows;
        }
        return result;
    }

private:
    // Residue 1 with modulus 3 gives the places 1, 4, 7 and so on, so runs with the same modulus
    // and different residues below it share the table without overlap.
    std::uint64_t placeOf(std::uint64_t row) const { return options_.partResidue + row * options_.partModulus; }

    std::pair<std::size_t, std::size_t> entriesOf(std::uint64_t row) const
    {
        // Places go through all targets of one pattern before the next pattern: with 5 targets,
        // place 7 is pattern index 1 and target index 2. The width cannot be 0 here, since an
        // empty table has no rows to claim.
        const std::uint64_t place = placeOf(row);
        const std::uint64_t width = targets_.entries.size();
        return {static_cast<std::size_t>(place / width), static_cast<std::size_t>(place % width)};
    }


    // Nothing when the count was stopped.
    std::optional<TableRow> rowOf(std::uint64_t row) const
    {
        const auto [p, t] = entriesOf(row);
        TableRow result;
        result.place = placeOf(row);
        result.patternEntry = static_cast<i32>(p + 1);
        result.targetEntry = static_cast<i32>(t + 1);
        result.pattern = &patterns_.entries[p];
        result.target = &targets_.entries[t];
        if (result.pattern->check != ChooseOutcome::Accepted) {
            result.status = checkStatus(result.pattern->check, true);
            return result;
        }
        if (result.target->check != ChooseOutcome::Accepted) {
            result.status = checkStatus(result.target->check, false);
            return result;
        }
        const CountPattern& pattern = options_.reverse ? targets_.pattern(t) : patterns_.pattern(p);
        const CountTarget& target = options_.reverse ? patterns_.targets[p] : targets_.targets[t];
        if (pattern.vertexCount > target.vertexCount) {
            result.status = PairStatus::Larger;
            return result;
        }
        SubstitutionCount counted = countSubstitutions(pattern, target, options_.limits, stopRequested_);
        if (counted.stopped)
            return std::nullopt;
        if (counted.refusal)
            result.status = refusalStatus(*counted.refusal);
        else
            result.count = std::move(counted.substitutions);
        return result;
    }

    static std::vector<std::uint32_t> verticesOf(const TableLibrary& library)
    {
        std::vector<std::uint32_t> vertices;
        vertices.reserve(library.entries.size());
        for (const TableEntry& entry : library.entries)
            vertices.push_back(static_cast<std::uint32_t>(std::max(entry.vertexCount, 0)));
        return vertices;
    }

    const TableLibrary& patterns_;
    const TableLibrary& targets_;
    const TableOptions& options_;
    // The counting polls the stop through a call.
    const std::function<bool()> stopRequested_;
    const std::uint64_t rows_;
    const std::vector<std::uint32_t> patternVertices_, targetVertices_; // by entry
    std::uint64_t next_ = 0; // claimed under the run's lock
};

} // namespace

std::uint64_t tableRowCount(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options)
{
    const std::uint64_t whole = wholeTableSize(patterns, targets);
    // Besides a modulus of 0, this catches an empty table and keeps the unsigned subtraction below
    // from wrapping.
    if (options.partModulus == 0 || options.partResidue >= whole)
        return 0;
    // Counts the places residue, residue + modulus, ... below the whole size. For 10 places,
    // residue 1 and modulus 3 it gives 8 / 3 + 1 = 3, the places 1, 4 and 7.
    return (whole - options.partResidue - 1) / options.partModulus + 1;
}

namespace {

// The table, ended by `stop` or by `stopRequested` saying yes.
TableOutcome countTable(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options,
                        const TableSink& sink, const std::stop_token& stop, std::function<bool()> stopRequested)
{
    TableCounter counter(patterns, targets, options, stopRequested);
    TableOutcome outcome;
    const unsigned threads = std::max(options.threads, 1u);
    bool stopped = false;
    const InOrderEnd end = runInOrder<Piece, PieceText>(
        threads, piecesPerThread * threads, [&] { return counter.claim(); },
        [&](const Piece& piece) { return counter.compute(piece, sink.format); },
        [&](PieceText& piece) {
            // Rows counted already wait no longer once a stop is asked for.
            if (counter.stopped()) {
                stopped = true;
                return false;
            }
            if (!sink.write(piece.text, piece.rows))
                return false;
            outcome.rowsWritten += piece.rows;
            return true;
        },
        stop);
    outcome.end = end == InOrderEnd::Finished              ? TableEnd::Finished
                  : end == InOrderEnd::Stopped || stopped ? TableEnd::Stopped
                                                          : TableEnd::SinkRefused;
    return outcome;
}

} // namespace

TableOutcome countTable(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options,
                        const TableSink& sink, const std::stop_token& stop)
{
    return countTable(patterns, targets, options, sink, stop, [stop] { return stop.stop_requested(); });
}

TableOutcome countTable(const TableLibrary& patterns, const TableLibrary& targets, const TableOptions& options,
                        const TableSink& sink, const std::function<bool()>& stopRequested)
{
    return countTable(patterns, targets, options, sink, {}, stopRequested);
}

} // namespace qm
