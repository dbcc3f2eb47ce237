#include "counting.h"

#include "commands/count_table.h"
#include "commands/pair_count.h"
#include "core/messages.h"
#include "conversions.h"
#include "errors.h"
#include "pair.h"
#include "python_interface.h"
#include "reading.h"
#include "source.h"
#include "stop.h"
#include "tree.h"

#include <pybind11/stl.h>

#include <cstring>
#include <variant>

namespace py = pybind11;

namespace qm::python {

namespace {

// count(pattern, target) is `quillmore-cli count` with the pattern as Graph 1
// and the target as Graph 2: the same checks in the same order, the same
// engine call, the same words.
py::int_ count(const Tree& pattern, const Tree& target, py::handle patternRoot, py::handle targetRoot)
{
    // A root changes the order of the substitutions, never their number: it
    // is checked as the batch command checks it, and the count goes on.
    pickPair(pattern, target, patternRoot, targetRoot);
    PythonStop stop;
    PairCount counted;
    {
        py::gil_scoped_release released;
        guardedWork([&](UserInterface&) {
            // The count takes the trees checked, rooted or not, the target
            // prepared from its checks' walk where it has one, as the batch
            // command's count prepares it; a tree is locked against its
            // rooting once, even when it is both.
            const auto countInto = [&](const Graph& p, std::span<const i32>) {
                const CountPattern prepared = prepareCountPattern(p);
                const auto intoTarget = [&](const Graph& t, std::span<const i32> walked) {
                    return countPair(prepared, walked.empty() ? prepareCountTarget(t) : prepareCountTarget(t, walked),
                                     stop.asFunction());
                };
                return &pattern == &target ? intoTarget(p, target.record.walked) : target.withChecked(intoTarget);
            };
            counted = pattern.withChecked(countInto);
        });
    }
    stop.raiseIfInterrupted();
    if (!counted.refusal.empty())
        throw CountRefusedFailure(counted.refusal);
    return pythonInt(counted.substitutions);
}

// One side of a table: a library to read, or trees made already.
using TableSide = std::variant<Source, std::vector<std::shared_ptr<Tree>>>;

TableLibrary tableLibrary(const TableSide& side, const ReadOptions& options, TableRole role,
                          const std::function<bool()>& stop, UserInterface& ui)
{
    if (const auto* trees = std::get_if<std::vector<std::shared_ptr<Tree>>>(&side)) {
        TableLibrary library;
        for (const auto& tree : *trees) {
            if (stop())
                break;
            tree->withChecked([&](const Graph& graph, std::span<const i32>) {
                addTableEntry(library, tree->record.name, graph, ChooseOutcome::Accepted, role);
            });
        }
        return library;
    }
    const Source& source = std::get<Source>(side);
    const std::unique_ptr<std::istream> in = sourceStream(source);
    return readTableLibrary(*in, source.name, options, role, ui);
}

// A row as it crosses from the counting threads: the text the table's sink
// carries holds these, one after the other.
struct RowRecord {
    i32 patternEntry = 0;
    i32 targetEntry = 0;
    PairStatus status = PairStatus::Ok;
    BigCount count;
};

void appendRow(std::string& text, const TableRow& row)
{
    const auto put = [&](const auto& value) { text.append(reinterpret_cast<const char*>(&value), sizeof value); };
    put(row.patternEntry);
    put(row.targetEntry);
    put(static_cast<std::uint8_t>(row.status));
    put(static_cast<std::uint32_t>(row.count.limbs.size()));
    for (const std::uint32_t limb : row.count.limbs)
        put(limb);
}

void readRows(std::string_view text, std::vector<RowRecord>& rows)
{
    std::size_t at = 0;
    const auto take = [&](auto& value) {
        std::memcpy(&value, text.data() + at, sizeof value);
        at += sizeof value;
    };
    while (at < text.size()) {
        RowRecord& row = rows.emplace_back();
        std::uint8_t status = 0;
        std::uint32_t limbs = 0;
        take(row.patternEntry);
        take(row.targetEntry);
        take(status);
        take(limbs);
        row.status = static_cast<PairStatus>(status);
        row.count.limbs.resize(limbs);
        for (std::uint32_t& limb : row.count.limbs)
            take(limb);
    }
}

PyTypeObject* tableRowType = nullptr;

py::list pythonRows(const std::vector<RowRecord>& rows, const TableLibrary& patterns, const TableLibrary& targets)
{
    const auto names = [](const TableLibrary& library) {
        std::vector<py::str> all;
        all.reserve(library.entries.size());
        for (const TableEntry& entry : library.entries)
            all.push_back(decoded(entry.name));
        return all;
    };
    const std::vector<py::str> patternNames = names(patterns), targetNames = names(targets);
    py::list result(rows.size());
    std::size_t k = 0;
    for (const RowRecord& row : rows) {
        const auto p = static_cast<std::size_t>(row.patternEntry - 1);
        const auto t = static_cast<std::size_t>(row.targetEntry - 1);
        const bool counted = row.status == PairStatus::Ok || row.status == PairStatus::Larger;
        PyObject* item = PyStructSequence_New(tableRowType);
        if (item == nullptr)
            throw py::error_already_set();
        const py::object fields[] = {
            py::int_(row.patternEntry), patternNames[p], py::int_(patterns.entries[p].vertexCount),
            py::int_(row.targetEntry), targetNames[t], py::int_(targets.entries[t].vertexCount),
            counted ? py::object(pythonInt(row.count)) : py::object(py::none()),
            py::str(std::string(statusWord(row.status))),
        };
        for (Py_ssize_t field = 0; field < 8; ++field)
            PyStructSequence_SetItem(item, field, fields[field].inc_ref().ptr());
        PyList_SET_ITEM(result.ptr(), static_cast<Py_ssize_t>(k++), item);
    }
    return result;
}

TableSide tableSide(py::handle side)
{
    if (py::isinstance<Source>(side))
        return side.cast<Source>();
    return side.cast<std::vector<std::shared_ptr<Tree>>>();
}

py::list table(py::handle patternSide, py::handle targetSide, unsigned jobs, bool reverse,
               const std::optional<std::string>& format, int base)
{
    const ReadOptions options = readOptions(format, base);
    const TableSide patternsFrom = tableSide(patternSide), targetsFrom = tableSide(targetSide);
    TableLibrary patterns, targets;
    std::vector<RowRecord> rows;
    runBeside([&](const std::function<bool()>& stop) {
        guardedWork([&](UserInterface& ui) {
            const TableRole patternRole = reverse ? TableRole::Targets : TableRole::Patterns;
            const TableRole targetRole = reverse ? TableRole::Patterns : TableRole::Targets;
            patterns = tableLibrary(patternsFrom, options, patternRole, stop, ui);
            targets = tableLibrary(targetsFrom, options, targetRole, stop, ui);
            if (stop())
                return;
            TableOptions table;
            table.reverse = reverse;
            table.threads = jobs;
            countTable(patterns, targets, table,
                       {.format = [](const TableRow& row, std::string& text) { appendRow(text, row); },
                        .write =
                            [&](std::string_view text, std::uint64_t) {
                                readRows(text, rows);
                                return true;
                            }},
                       stop);
        });
    });
    for (const TableLibrary* library : {&patterns, &targets})
        warnOfMissingEntries(library->path, static_cast<std::int64_t>(library->entries.size()), library->missing);
    return pythonRows(rows, patterns, targets);
}

PyStructSequence_Field rowFields[] = {
    {"pattern_entry", "the pattern's entry in its library, from 1"},
    {"pattern_name", "the pattern's name"},
    {"pattern_vertices", "the pattern's number of vertices"},
    {"target_entry", "the target's entry in its library, from 1"},
    {"target_name", "the target's name"},
    {"target_vertices", "the target's number of vertices"},
    {"count", "the number of substitutions, an exact int; None when the status says why there is none"},
    {"status", "ok, larger, pattern-asymmetric, pattern-not-a-tree, target-asymmetric, target-not-a-tree, "
               "too-wide, too-much-memory or too-many-steps"},
    {nullptr, nullptr},
};

PyStructSequence_Desc rowDescription = {
    "quillmore.TableRow",
    "One pair of a count table, with the batch command's table's fields, in its order.",
    rowFields,
    8,
};

} // namespace

void declareCounting(py::module_& module)
{
    module.def("_count", &count, py::arg("pattern"), py::arg("target"), py::arg("pattern_root"),
               py::arg("target_root"));
    module.def("_table", &table, py::arg("patterns"), py::arg("targets"), py::arg("jobs"), py::arg("reverse"),
               py::arg("format"), py::arg("base"));
    tableRowType = PyStructSequence_NewType(&rowDescription);
    if (tableRowType == nullptr)
        throw py::error_already_set();
    module.add_object("TableRow", py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(tableRowType)));
}

} // namespace qm::python
