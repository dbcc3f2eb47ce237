#include "reading.h"

#include "analysis/checks.h"
#include "commands/slots.h"
#include "core/messages.h"
#include "core/open_library.h"
#include "conversions.h"
#include "errors.h"
#include "python_interface.h"
#include "stop.h"

#include <pybind11/stl.h>

namespace py = pybind11;

namespace qm::python {

namespace {

struct ReadTrees {
    // Made here, without the GIL: handed to Python as they are.
    std::vector<std::shared_ptr<Tree>> trees;
    std::int64_t held = 0;    // entries its file holds
    std::int64_t missing = 0; // entries the library's count claims beyond them
};

// Opens the library as the batch command's commands do and checks every
// entry in turn, as "Choose" would.
ReadTrees readTrees(const Source& source, const ReadOptions& options, bool treesOnly,
                    const std::function<bool()>& stop, UserInterface& ui)
{
    const GraphLibrary library = openLibraryBytes(source.name, sourceBytes(source), options, ui);
    ReadTrees read;
    read.held = static_cast<std::int64_t>(library.entries.size());
    read.missing = library.count - read.held;
    SilentInterface quiet; // a graph of no vertices says "Error in data" to nobody
    PlainTreeTest plain;   // its scratch kept from one graph to the next
    for (std::size_t k = 0; k < library.entries.size() && !stop(); ++k) {
        const auto entry = static_cast<i32>(k + 1);
        Graph graph = loadGraph(library, entry, ui);
        // Rooted when first needed (Tree::rooted); a tree stored plainly,
        // as checkGraph tells it first, keeps the walk that told it.
        std::vector<i32> walked;
        ChooseOutcome outcome = ChooseOutcome::Accepted;
        if (recordPlainTree(graph, plain))
            walked.assign(plain.walked().begin(), plain.walked().end());
        else
            outcome = checkGraph(graph, quiet);
        if (outcome == ChooseOutcome::Accepted) {
            auto tree = std::make_shared<Tree>();
            tree->record = {std::move(graph), std::move(walked), library.entries[k].name, library.path, entry};
            read.trees.push_back(std::move(tree));
        }
        else if (!treesOnly)
            throw InputFailure(text::entryRefused(library.path, entry,
                                                  outcome == ChooseOutcome::Asymmetric ? text::asymmetric
                                                                                       : text::notATree));
    }
    return read;
}

py::list readLibrary(const Source& source, const std::optional<std::string>& format, int base, bool treesOnly)
{
    const ReadOptions options = readOptions(format, base);
    ReadTrees read;
    runBeside([&](const std::function<bool()>& stop) {
        guardedWork([&](UserInterface& ui) { read = readTrees(source, options, treesOnly, stop, ui); });
    });
    warnOfMissingEntries(source.name, read.held, read.missing);
    py::list trees(read.trees.size());
    for (std::size_t k = 0; k < read.trees.size(); ++k)
        PyList_SET_ITEM(trees.ptr(), static_cast<Py_ssize_t>(k), py::cast(std::move(read.trees[k])).release().ptr());
    return trees;
}

} // namespace

void warnOfMissingEntries(const std::string& library, std::int64_t held, std::int64_t missing)
{
    if (missing <= 0)
        return;
    const std::string text = library + ": its count claims " + std::to_string(missing) + " more "
                             + (missing == 1 ? "graph" : "graphs") + " than the file holds (entries "
                             + std::to_string(held + 1) + " to " + std::to_string(held + missing) + " are left out)";
    // From the caller of the quillmore function that read the library.
    py::module_::import("warnings").attr("warn")(decoded(text), py::handle(PyExc_UserWarning), 2);
}

void declareReading(py::module_& module)
{
    module.def("_read", &readLibrary, py::arg("source"), py::arg("format"), py::arg("base"), py::arg("trees_only"),
               "Every tree of the library, in its order; InputError for a graph that is no tree, unless "
               "trees_only leaves such graphs out.");
}

} // namespace qm::python
