#include "commands/tree_test.h"

#include <algorithm>

namespace qm {

// A breadth-first walk from vertex 1 in which every entry of every list must
// be either the vertex's parent, met once, or a vertex not reached yet: the
// lists are then exactly those of a spanning tree, both ways. A graph whose
// lists were not all read has isolated vertices, so only a single vertex
// can be a tree then.
bool TreeTest::operator()(const Graph& graph)
{
    const i32 n = graph.vertexCount;
    if (n <= 0)
        return false;
    const i32 listed = graph.listsRead();
    if (listed < n)
        return n == 1 && listed == 0;
    if (graph.foEntries.size() != 2 * static_cast<std::size_t>(n - 1))
        return false;

    const auto size = static_cast<std::size_t>(n) + 1;
    if (reached_.size() < size) {
        reached_.assign(size, 0);
        parent_.resize(size);
        queue_.resize(size);
    }
    if (++walk_ == 0) { // after four billion walks the marks start again
        std::fill(reached_.begin(), reached_.end(), 0);
        walk_ = 1;
    }
    std::uint32_t* const reached = reached_.data();
    i32* const parent = parent_.data();
    i32* const queue = queue_.data();
    std::size_t queued = 1;
    queue[0] = 1;
    reached[1] = walk_;
    parent[1] = 0; // no vertex: the root meets no parent in its list
    for (std::size_t next = 0; next < queued; ++next) {
        const i32 u = queue[next];
        i32 parentToMeet = parent[u];
        // Without a branch on which entry is the parent: its vertex was
        // walked already, so the writes below change nothing that is read
        // again.
        for (const i32 w : graph.run(u)) {
            if (w < 1 || w > n)
                return false;
            const bool isParent = w == parentToMeet;
            parentToMeet = isParent ? 0 : parentToMeet; // met once; a second time it is a repeat
            if (reached[w] == walk_ && !isParent)
                return false; // a cycle, a repeat, a loop or an entry without its partner
            reached[w] = walk_;
            parent[w] = u;
            queue[queued] = w;
            queued += isParent ? 0 : 1;
        }
    }
    return queued == static_cast<std::size_t>(n);
}

} // namespace qm
