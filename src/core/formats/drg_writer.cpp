#include "drg_writer.h"

#include "text_output.h"

#include <charconv>

namespace qm {

namespace {

// The digits of `value` at `at`; returns where they end. Most numbers in a
// library are small.
char* putNumber(char* at, std::int64_t value)
{
    if (value >= 0 && value < 10) {
        *at = static_cast<char>('0' + value);
        return at + 1;
    }
    if (value >= 10 && value < 100) {
        at[0] = static_cast<char>('0' + value / 10);
        at[1] = static_cast<char>('0' + value % 10);
        return at + 2;
    }
    return std::to_chars(at, at + 20, value).ptr;
}

} // namespace

void appendDrgCount(std::string& out, std::int64_t count)
{
    appendNumber(out, count);
    out += '\n';
}

namespace {

// Lays the entry out from `at`, which has room for drgEntryBound bytes;
// returns where it ends.
char* layOutEntry(char* at, std::int64_t entry, std::string_view name, const Graph& graph)
{
    if (entry >= 2) {
        *at++ = '*';
        *at++ = ' ';
        at = putNumber(at, entry);
        *at++ = '\n';
    }
    at = std::copy(name.begin(), name.end(), at);
    *at++ = ' ';
    at = putNumber(at, graph.vertexCount);
    *at++ = '\n';
    const i32 listed = graph.listsRead();
    for (i32 v = 1; v <= graph.vertexCount; ++v) {
        if (v <= listed)
            for (const i32 w : graph.run(v)) {
                at = putNumber(at, w);
                *at++ = ' ';
            }
        *at++ = '0';
        *at++ = '\n';
    }
    return at;
}

} // namespace

void appendDrgEntry(std::string& out, std::int64_t entry, std::string_view name, const Graph& graph)
{
    // The longest text the entry can take: numbers of at most 20 characters.
    const std::size_t n = static_cast<std::size_t>(std::max(graph.vertexCount, 0));
    const std::size_t bound = 48 + name.size() + 21 * graph.foEntries.size() + 2 * n;
    // A small graph is laid out on the stack and copied, so the output is
    // not filled with zeros first to make room.
    constexpr std::size_t small = 4096;
    if (bound <= small) {
        char text[small];
        out.append(text, static_cast<std::size_t>(layOutEntry(text, entry, name, graph) - text));
        return;
    }
    const std::size_t start = out.size();
    out.resize(start + bound);
    char* end = layOutEntry(out.data() + start, entry, name, graph);
    out.resize(static_cast<std::size_t>(end - out.data()));
}

void appendDrgEnd(std::string& out) { out += "*\n"; }

} // namespace qm
