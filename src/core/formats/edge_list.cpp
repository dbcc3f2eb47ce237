#include "edge_list.h"

#include "format.h"
#include "text_output.h"

#include "core/shown_word.h"

#include <algorithm>
#include <charconv>
#include <limits>

namespace qm {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\v' || c == '\f'; }

std::string_view withoutComment(std::string_view line) { return line.substr(0, line.find('#')); }

// The next word of `line` from `k` on (empty at the end); `k` moves past it.
std::string_view nextWord(std::string_view line, std::size_t& k)
{
    while (k < line.size() && isBlank(line[k]))
        ++k;
    const std::size_t start = k;
    while (k < line.size() && !isBlank(line[k]))
        ++k;
    return line.substr(start, k - start);
}

} // namespace

EdgeLine edgeLineKind(std::string_view line)
{
    for (const char c : line) {
        if (c == '#')
            return EdgeLine::Comment;
        if (!isBlank(c))
            return EdgeLine::Content;
    }
    return EdgeLine::Blank;
}

std::string EdgeListBuilder::add(std::string_view line)
{
    const std::string_view content = withoutComment(line);
    i32 ends[2] = {0, 0};
    int count = 0;
    std::size_t k = 0;
    for (std::string_view word = nextWord(content, k); !word.empty(); word = nextWord(content, k)) {
        if (count == 2)
            return "an edge line holds two vertex numbers, or one for a vertex of its own";
        std::int64_t number = 0;
        const auto [end, error] = std::from_chars(word.data(), word.data() + word.size(), number);
        const bool whole = end == word.data() + word.size();
        if (!whole || (error != std::errc{} && error != std::errc::result_out_of_range) || number < 0)
            return shownWord(word) + " is not a vertex number";
        // Digits alone from here on.
        if (error == std::errc::result_out_of_range || number - base_ + 1 >= std::numeric_limits<i32>::max())
            return "the vertex number " + std::string(word) + " is too large";
        if (number < base_)
            return "vertex 0 in a list numbered from 1 (--base 0 reads lists numbered from 0)";
        ends[count++] = static_cast<i32>(number - base_ + 1);
    }
    edges_.emplace_back(ends[0], ends[1]);
    largest_ = std::max({largest_, std::int64_t{ends[0]}, std::int64_t{ends[1]}});
    bytes_ += line.size() + 1;
    ++lines_;
    return {};
}

std::string EdgeListBuilder::finish(Graph& graph)
{
    const std::int64_t n = largest_;
    std::string problem = vertexClaimProblem(n, bytes_);
    resetGraph(graph);
    if (problem.empty()) {
        // Counted first, then filled, so each list keeps the order of the lines.
        graph.vertexCount = static_cast<i32>(n);
        graph.foStart.assign(static_cast<std::size_t>(n) + 1, 0);
        for (const auto& [u, w] : edges_) {
            if (w == 0)
                continue;
            ++graph.foStart[static_cast<std::size_t>(u)];
            if (w != u)
                ++graph.foStart[static_cast<std::size_t>(w)];
        }
        for (std::size_t v = 1; v < graph.foStart.size(); ++v)
            graph.foStart[v] += graph.foStart[v - 1];
        graph.foEntries.resize(static_cast<std::size_t>(graph.foStart.back()));
        fill_.assign(graph.foStart.begin(), graph.foStart.end() - 1);
        for (const auto& [u, w] : edges_) {
            if (w == 0)
                continue;
            graph.foEntries[static_cast<std::size_t>(fill_[static_cast<std::size_t>(u - 1)]++)] = w;
            if (w != u)
                graph.foEntries[static_cast<std::size_t>(fill_[static_cast<std::size_t>(w - 1)]++)] = u;
        }
        graph.vertices.resize(static_cast<std::size_t>(n));
    }
    edges_.clear();
    largest_ = 0;
    bytes_ = 0;
    lines_ = 0;
    return problem;
}

std::string appendEdgeList(std::string& out, const Graph& graph, int base)
{
    if (graph.vertexCount <= 0)
        return "a graph of no vertices has no edge list";
    const i32 listed = graph.listsRead();
    for (i32 u = 1; u <= graph.vertexCount; ++u) {
        const auto run = u <= listed ? graph.run(u) : std::span<const i32>{};
        if (run.empty()) {
            appendNumber(out, std::int64_t{u} - 1 + base);
            out += '\n';
            continue;
        }
        for (const i32 w : run) {
            if (w < u)
                continue;
            appendNumber(out, std::int64_t{u} - 1 + base);
            out += ' ';
            appendNumber(out, std::int64_t{w} - 1 + base);
            out += '\n';
        }
    }
    return {};
}

} // namespace qm
