#include "format.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <filesystem>

namespace qm {

namespace {

struct Named {
    GraphFormat format;
    std::string_view name;
};

constexpr std::array<Named, 5> names{{
    {GraphFormat::Drg, "drg"},
    {GraphFormat::Graph6, "graph6"},
    {GraphFormat::Sparse6, "sparse6"},
    {GraphFormat::Edges, "edges"},
    {GraphFormat::Dot, "dot"},
}};

struct Extension {
    std::string_view extension;
    GraphFormat format;
};

constexpr std::array<Extension, 6> extensions{{
    {".drg", GraphFormat::Drg},
    {".g6", GraphFormat::Graph6},
    {".s6", GraphFormat::Sparse6},
    {".txt", GraphFormat::Edges},
    {".el", GraphFormat::Edges},
    {".dot", GraphFormat::Dot},
}};

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f'; }

bool isSixBitCharacter(char c) { return c >= 63 && c <= 126; }

// The first line of `text`, without its line end.
std::string_view firstLine(std::string_view text)
{
    std::string_view line = text.substr(0, text.find('\n'));
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    return line;
}

// True when every line of `text` (the last one may be cut short) is blank,
// a # comment, or one or two whole numbers with perhaps a comment after.
bool looksLikeEdgeList(std::string_view text)
{
    while (!text.empty()) {
        const std::size_t end = std::min(text.find('\n'), text.size());
        std::string_view line = text.substr(0, end);
        text.remove_prefix(std::min(end + 1, text.size()));
        line = line.substr(0, line.find('#'));
        int numbers = 0;
        for (std::size_t k = 0; k < line.size();) {
            if (isBlank(line[k])) {
                ++k;
                continue;
            }
            std::size_t stop = k;
            while (stop < line.size() && !isBlank(line[stop]))
                ++stop;
            const auto digits = line.substr(k, stop - k);
            if (!std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return false;
            if (++numbers > 2)
                return false;
            k = stop;
        }
    }
    return true;
}

} // namespace

std::string_view formatName(GraphFormat format)
{
    for (const Named& n : names)
        if (n.format == format)
            return n.name;
    return {};
}

std::optional<GraphFormat> formatNamed(std::string_view name)
{
    for (const Named& n : names)
        if (n.name == name)
            return n.format;
    return std::nullopt;
}

std::optional<GraphFormat> formatOfExtension(std::string_view path)
{
    const std::string extension = std::filesystem::path(path).extension().string();
    for (const Extension& e : extensions)
        if (e.extension == extension)
            return e.format;
    return std::nullopt;
}

GraphFormat formatOfContent(std::string_view start)
{
    if (start.starts_with(byteOrderMark))
        start.remove_prefix(byteOrderMark.size());
    std::string_view rest = start;
    while (!rest.empty() && isBlank(rest.front()))
        rest.remove_prefix(1);
    if (rest.empty())
        return GraphFormat::Drg;
    if (rest.starts_with(">>graph6<<"))
        return GraphFormat::Graph6;
    if (rest.starts_with(">>sparse6<<") || rest.front() == ':' || rest.front() == ';')
        return GraphFormat::Sparse6;
    const std::string_view line = firstLine(rest);
    if (rest.front() == '&' || std::all_of(line.begin(), line.end(), isSixBitCharacter))
        return GraphFormat::Graph6;
    if (rest.front() == '#')
        return GraphFormat::Edges;
    // A library's first line is its count and its second a name: a word, a
    // size, the lists after it, * between graphs.
    return looksLikeEdgeList(rest) ? GraphFormat::Edges : GraphFormat::Drg;
}

GraphFormat readFormat(const ReadOptions& options, std::string_view path, std::string_view start)
{
    if (options.format)
        return *options.format;
    if (const auto byName = formatOfExtension(path))
        return *byName;
    return formatOfContent(start);
}

std::string vertexClaimProblem(std::int64_t vertices, std::size_t bytes)
{
    const std::int64_t allowed = std::max(verticesWithoutText, verticesPerByte * static_cast<std::int64_t>(bytes));
    if (vertices <= allowed)
        return {};
    return "the graph claims " + std::to_string(vertices) + " vertices, more than its " + std::to_string(bytes)
           + " bytes can describe (read are at most " + std::to_string(verticesWithoutText) + ", or "
           + std::to_string(verticesPerByte) + " a byte)";
}

} // namespace qm
