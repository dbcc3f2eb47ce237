#include "tree.h"

#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "commands/slots.h"
#include "core/messages.h"
#include "conversions.h"
#include "errors.h"

#include <pybind11/stl.h>

#include <cstring>
#include <mutex>
#include <limits>

namespace py = pybind11;

namespace qm::python {

const Graph& Tree::rooted() const
{
    if (!rooted_.load(std::memory_order_acquire)) {
        const std::unique_lock lock(rooting_);
        if (!rooted_.load(std::memory_order_relaxed)) {
            Graph& graph = const_cast<Graph&>(record.graph);
            rootTree(graph, 1);
            classifyShape(graph);
            std::vector<i32>().swap(const_cast<std::vector<i32>&>(record.walked));
            rooted_.store(true, std::memory_order_release);
        }
    }
    return record.graph;
}

py::object Tree::label(i32 v) const
{
    if (!labelled())
        return py::int_(v);
    return py::reinterpret_borrow<py::object>(PyTuple_GET_ITEM(labels.ptr(), v - 1));
}

i32 Tree::vertexOf(py::handle label, std::string_view graph) const
{
    const i32 n = order();
    if (!labelled()) {
        // Numbers, as the batch command's --root1 takes them.
        if (!PyIndex_Check(label.ptr()) || PyBool_Check(label.ptr()))
            throw py::type_error("a root of a tree read from a file is a vertex number, not "
                                 + std::string(py::str(py::type::of(label).attr("__name__"))));
        const py::int_ number = py::reinterpret_steal<py::int_>(PyNumber_Index(label.ptr()));
        if (!number)
            throw py::error_already_set();
        int overflow = 0;
        const long long v = PyLong_AsLongLongAndOverflow(number.ptr(), &overflow);
        if (overflow != 0 || v < 1 || v > n)
            throw InputFailure(text::rootOutOfRange(py::str(number.ptr()).cast<std::string>(), graph, n));
        return static_cast<i32>(v);
    }
    for (i32 v = 1; v <= n; ++v) {
        const int equal = PyObject_RichCompareBool(PyTuple_GET_ITEM(labels.ptr(), v - 1), label.ptr(), Py_EQ);
        if (equal < 0)
            throw py::error_already_set();
        if (equal == 1)
            return v;
    }
    throw InputFailure("root " + std::string(py::repr(label)) + " is not a vertex of " + std::string(graph));
}

py::list Tree::edges() const
{
    const Graph& graph = rooted();
    py::list result;
    for (i32 v = 1; v <= graph.vertexCount; ++v)
        for (const i32 w : graph.run(v))
            if (w > v)
                result.append(py::make_tuple(label(v), label(w)));
    return result;
}

py::list Tree::vertices() const
{
    py::list result;
    for (i32 v = 1; v <= order(); ++v)
        result.append(label(v));
    return result;
}

Graph graphOfLists(std::span<const std::int32_t> starts, std::span<const std::int32_t> entries)
{
    if (starts.empty() || starts.front() != 0 || static_cast<std::size_t>(starts.back()) != entries.size())
        throw InputFailure("the lists' starts must begin at 0 and end at the number of entries");
    const std::size_t n = starts.size() - 1;
    if (n > static_cast<std::size_t>(std::numeric_limits<i32>::max()))
        throw InputFailure("a graph holds at most " + std::to_string(std::numeric_limits<i32>::max()) + " vertices");
    Graph graph;
    graph.vertexCount = static_cast<i32>(n);
    graph.foStart.assign(starts.begin(), starts.end());
    for (std::size_t v = 0; v < n; ++v)
        if (starts[v + 1] < starts[v])
            throw InputFailure("the lists' starts must not decrease");
    for (const std::int32_t w : entries)
        if (w < 1 || static_cast<std::size_t>(w) > n)
            throw InputFailure("a neighbour list names vertex " + std::to_string(w) + " of a graph of vertices 1 to "
                               + std::to_string(n));
    graph.foEntries.assign(entries.begin(), entries.end());
    graph.vertices.resize(n);
    return graph;
}

namespace {

std::shared_ptr<Tree> fromLists(const std::string& name, std::span<const std::int32_t> starts,
                                std::span<const std::int32_t> entries, py::object labels, const std::string& origin)
{
    auto tree = std::make_shared<Tree>();
    tree->record.graph = graphOfLists(starts, entries);
    tree->record.name = name;
    if (!labels.is_none()) {
        if (!PyTuple_Check(labels.ptr()) || py::len(labels) != static_cast<std::size_t>(tree->order()))
            throw py::type_error("the labels must be a tuple of one label per vertex");
        tree->labels = std::move(labels);
    }
    SilentInterface quiet;
    const ChooseOutcome outcome = checkGraph(tree->record.graph, quiet);
    if (outcome != ChooseOutcome::Accepted)
        throw InputFailure(origin + ": "
                           + std::string(outcome == ChooseOutcome::Asymmetric ? text::asymmetric : text::notATree));
    return tree;
}

std::shared_ptr<Tree> fromBuffers(const std::string& name, const py::buffer& starts, const py::buffer& entries,
                                  py::object labels, const std::string& origin)
{
    const auto ints = [](const py::buffer& buffer) {
        const py::buffer_info info = buffer.request();
        if (info.ndim != 1 || info.itemsize != sizeof(std::int32_t)
            || info.format != py::format_descriptor<std::int32_t>::format())
            throw py::type_error("the lists must be buffers of 32-bit integers (array('i'))");
        return std::span<const std::int32_t>(static_cast<const std::int32_t*>(info.ptr),
                                             static_cast<std::size_t>(info.shape[0]));
    };
    return fromLists(name, ints(starts), ints(entries), std::move(labels), origin);
}

} // namespace

void declareTree(py::module_& module)
{
    py::class_<Tree, std::shared_ptr<Tree>>(module, "Tree",
                                            "A tree as Quillmore holds it: accepted by the checks, rooted at vertex "
                                            "1 and classified. Vertices are numbered from 1 as in the files; a tree "
                                            "made from networkx keeps its nodes as the vertices' labels.")
        .def_property_readonly("name", [](const Tree& tree) { return decoded(tree.record.name); },
                               "the name the library gives it (G1, G2, ... where the format has none)")
        .def_property_readonly("order", &Tree::order, "the number of vertices")
        .def_property_readonly(
            "shape", [](const Tree& tree) { return std::string(shapeName(tree.rooted().shape)); },
            "Point, Chain, Star or Tree")
        .def_property_readonly("library", [](const Tree& tree) { return decoded(tree.record.library); },
                               "the library it was read from; empty for a tree made in Python")
        .def_property_readonly("entry", [](const Tree& tree) { return tree.record.entry; },
                               "its entry in that library, from 1; 0 for a tree made in Python")
        .def("edges", &Tree::edges,
             "Every edge once as a pair of vertex labels, the end with the smaller number first, in vertex order.")
        .def("vertices", &Tree::vertices, "The vertices' labels in vertex order: 1 to order, or the networkx nodes.")
        .def("__len__", &Tree::order)
        // Pickled as its lists, which are already in the rooted order that
        // accepting them again keeps.
        .def(py::pickle(
            [](const Tree& tree) {
                const Graph& graph = tree.rooted();
                const auto bytes = [](const std::vector<i32>& ints) {
                    return py::bytes(reinterpret_cast<const char*>(ints.data()), ints.size() * sizeof(i32));
                };
                return py::make_tuple(py::bytes(tree.record.name), py::bytes(tree.record.library), tree.record.entry,
                                      bytes(graph.foStart), bytes(graph.foEntries),
                                      tree.labelled() ? tree.labels : py::object(py::none()));
            },
            [](const py::tuple& state) {
                if (state.size() != 6)
                    throw py::value_error("not the state of a quillmore.Tree");
                const auto ints = [](const py::handle& bytes) {
                    const std::string text = bytes.cast<std::string>();
                    std::vector<std::int32_t> values(text.size() / sizeof(std::int32_t));
                    std::memcpy(values.data(), text.data(), values.size() * sizeof(std::int32_t));
                    return values;
                };
                const std::vector<std::int32_t> starts = ints(state[3]), entries = ints(state[4]);
                const std::shared_ptr<Tree> tree =
                    fromLists(state[0].cast<std::string>(), starts, entries, state[5], "unpickling");
                tree->record.library = state[1].cast<std::string>();
                tree->record.entry = state[2].cast<i32>();
                return tree;
            }))
        .def("__repr__", [](const Tree& tree) {
            return "<quillmore.Tree " + std::string(py::repr(decoded(tree.record.name))) + ": "
                   + std::to_string(tree.order()) + " vertices, " + std::string(shapeName(tree.rooted().shape))
                   + ">";
        });
    module.def("_tree_from_lists", &fromBuffers, py::arg("name"), py::arg("starts"), py::arg("entries"),
               py::arg("labels"), py::arg("origin"),
               "The tree of these neighbour lists (vertex v's at entries[starts[v-1]:starts[v]], numbered from "
               "1), checked and rooted as a chosen graph; InputError names `origin` when it is no tree.");
}

} // namespace qm::python
