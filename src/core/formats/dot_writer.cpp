#include "dot_writer.h"

#include "text_output.h"

namespace qm {

void appendDot(std::string& out, std::string_view name, const Graph& graph)
{
    out += "graph \"";
    for (const char c : name) {
        if (c == '"' || c == '\\')
            out += '\\';
        out += c;
    }
    out += "\" {\n";
    const i32 listed = graph.listsRead();
    for (i32 u = 1; u <= graph.vertexCount; ++u) {
        const auto run = u <= listed ? graph.run(u) : std::span<const i32>{};
        if (run.empty()) {
            out += "  ";
            appendNumber(out, u);
            out += ";\n";
        }
        for (const i32 w : run) {
            if (w < u)
                continue;
            out += "  ";
            appendNumber(out, u);
            out += " -- ";
            appendNumber(out, w);
            out += ";\n";
        }
    }
    out += "}\n";
}

} // namespace qm
