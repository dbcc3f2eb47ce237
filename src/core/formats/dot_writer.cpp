#include "dot_writer.h"

#include "text_output.h"

namespace qm {

namespace {

void appendVertex(std::string& out, i32 v)
{
    out += "  ";
    appendNumber(out, v);
    out += ";\n";
}

void appendEdge(std::string& out, i32 u, i32 w)
{
    out += "  ";
    appendNumber(out, u);
    out += " -- ";
    appendNumber(out, w);
    out += ";\n";
}

} // namespace

void DotWriter::append(std::string& out, std::string_view name, const Graph& graph, bool tree)
{
    out += "graph \"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += "\" {\n";
    const i32 n = graph.vertexCount;
    if (tree) {
        out += "  root=1;\n  ordering=out;\n";
        if (n == 1)
            appendVertex(out, 1);
        // Each vertex's parent, breadth first from vertex 1.
        parent_.assign(static_cast<std::size_t>(n) + 1, 0);
        parent_[1] = -1;
        queue_.assign(1, 1);
        for (std::size_t k = 0; k < queue_.size() && n >= 2; ++k)
            for (const i32 w : graph.run(queue_[k]))
                if (parent_[static_cast<std::size_t>(w)] == 0) {
                    parent_[static_cast<std::size_t>(w)] = queue_[k];
                    queue_.push_back(w);
                }
        for (i32 u = 1; u <= n && n >= 2; ++u)
            for (const i32 w : graph.run(u))
                if (parent_[static_cast<std::size_t>(w)] == u)
                    appendEdge(out, u, w);
    } else {
        const i32 listed = graph.listsRead();
        for (i32 u = 1; u <= n; ++u) {
            const auto run = u <= listed ? graph.run(u) : std::span<const i32>{};
            if (run.empty())
                appendVertex(out, u);
            for (const i32 w : run)
                if (w >= u)
                    appendEdge(out, u, w);
        }
    }
    out += "}\n";
}

} // namespace qm
