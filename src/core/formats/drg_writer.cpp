#include "drg_writer.h"

#include "text_output.h"

namespace qm {

void appendDrgCount(std::string& out, std::int64_t count)
{
    appendNumber(out, count);
    out += '\n';
}

void appendDrgEntry(std::string& out, std::int64_t entry, std::string_view name, const Graph& graph)
{
    if (entry >= 2) {
        out += "* ";
        appendNumber(out, entry);
        out += '\n';
    }
    out += name;
    out += ' ';
    appendNumber(out, graph.vertexCount);
    out += '\n';
    const i32 listed = graph.listsRead();
    for (i32 v = 1; v <= graph.vertexCount; ++v) {
        if (v <= listed)
            for (const i32 w : graph.run(v)) {
                appendNumber(out, w);
                out += ' ';
            }
        out += "0\n";
    }
}

void appendDrgEnd(std::string& out) { out += "*\n"; }

} // namespace qm
