#pragma once
// quillmore.Tree: one accepted tree of the engine, with the labels its
// vertices have in Python. It is rooted at vertex 1 and classified, as a
// chosen graph is, when something first needs that: a count needs only the
// checks, and reading a big tree to count it does not pay for the rooting.
#include "core/graph.h"

#include <pybind11/pybind11.h>

#include <atomic>
#include <cstdint>
#include <shared_mutex>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm::python {

// What the engine knows of a tree; made on any thread.
struct TreeRecord {
    // Checked: a tree. Rooted at vertex 1 and classified once Tree::rooted()
    // has been asked for.
    Graph graph;
    // The walk of the checks that told it a tree (PlainTreeTest::walked),
    // kept until it is rooted: a count prepares the target from it.
    std::vector<i32> walked;
    std::string name;
    // Where it was read: the library's name and the entry's number there,
    // from 1; empty and 0 for a tree built in Python.
    std::string library;
    i32 entry = 0;
};

// Made without the GIL as long as it has no labels.
struct Tree {
    TreeRecord record;
    // Empty: vertex k is called k, as in the files. Otherwise a tuple whose
    // element k - 1 is vertex k's label (a networkx node).
    pybind11::object labels;

    bool labelled() const { return static_cast<bool>(labels); }

    // The graph rooted at vertex 1 and classified, rooted the first time it
    // is asked for; from any thread, with or without the GIL. It does not
    // change afterwards.
    const Graph& rooted() const;
    // Runs `use` on the graph as it is (rooted or not, as a count takes
    // it) and its checks' walk (empty once rooted), which no rooting
    // changes meanwhile; from any thread.
    template <class Use>
    decltype(auto) withChecked(Use&& use) const
    {
        const std::shared_lock lock(rooting_);
        return std::forward<Use>(use)(record.graph, std::span<const i32>(record.walked));
    }
    // For a tree made rooted already.
    void markRooted() { rooted_.store(true, std::memory_order_release); }

    i32 order() const { return record.graph.vertexCount; }
    // Vertex v's label.
    pybind11::object label(i32 v) const;
    // The vertex labelled `label`; `graph` ("Graph 1") names the tree in the
    // refusal, which is the batch command's for a number out of range.
    i32 vertexOf(pybind11::handle label, std::string_view graph) const;
    // Every edge once, from its end with the smaller number, in vertex order
    // and then in the order of that vertex's list, as label pairs.
    pybind11::list edges() const;
    pybind11::list vertices() const;

private:
    mutable std::shared_mutex rooting_;
    mutable std::atomic<bool> rooted_{false};
};

// The graph whose vertex v (from 1) has the neighbours
// entries[starts[v - 1] .. starts[v]), as a library's lists would give it.
// Throws InputFailure when the starts do not describe such lists.
Graph graphOfLists(std::span<const std::int32_t> starts, std::span<const std::int32_t> entries);

// Declares quillmore.Tree on `module`.
void declareTree(pybind11::module_& module);

} // namespace qm::python
