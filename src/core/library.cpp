#include "library.h"

#include "open_library.h"
#include "token_reader.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

namespace qm {

namespace {

// Only regular files are opened: a pipe or a terminal given as a library
// would make the read wait for data that may never come.
std::ifstream openRegularFile(const std::string& path)
{
    std::error_code error;
    if (std::filesystem::is_regular_file(path, error))
        return std::ifstream(path, std::ios::binary);
    std::ifstream none;
    none.setstate(std::ios::failbit);
    return none;
}

// How many tokens the stream can still yield: each takes a character and a
// separator (the last may lack its separator).
std::size_t tokensLeft(std::istream& in)
{
    const auto here = in.tellg();
    in.seekg(0, std::ios::end);
    const auto end = in.tellg();
    in.clear();
    in.seekg(here);
    if (here < 0 || end < here)
        return 0;
    return static_cast<std::size_t>(end - here) / 2 + 1;
}

} // namespace

GraphLibrary readLibraryIndex(const std::string& path, UserInterface& ui)
{
    std::ifstream in = openRegularFile(path);
    return readLibraryIndex(in, path, ui);
}

GraphLibrary readLibraryIndex(std::istream& in, const std::string& path, UserInterface& ui)
{
    GraphLibrary library;
    library.path = path;
    TokenReader reader(in, 0, TokenReader::Buffering::ReadAhead);
    reader.skipByteOrderMark();

    library.count = std::max<i32>(0, reader.readInt().value_or(0));
    ui.setProgressMaximum(library.count);
    // Entries are added as the file yields them, so a count far beyond what
    // the file holds costs nothing: the missing ones are never stored.
    for (i32 k = 1; k <= library.count; ++k) {
        if (k >= 2 && !(reader.skipPast('*') && reader.readInt()))
            break;
        auto name = reader.readName(maxNameLength);
        if (!name)
            break;
        LibraryEntry entry;
        entry.name = std::move(*name);
        entry.position = reader.offset();
        auto size = reader.readInt();
        entry.size = size.value_or(0);
        library.entries.push_back(std::move(entry));
        ui.stepProgress();
        if (!size)
            break;
    }
    return library;
}

std::string libraryOpenError(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error)
        return error.message();
    if (!std::filesystem::exists(status))
        return std::strerror(ENOENT);
    if (std::filesystem::is_directory(status))
        return std::strerror(EISDIR);
    if (!std::filesystem::is_regular_file(status))
        return "Not a regular file";
    errno = 0;
    std::ifstream in(path, std::ios::binary);
    if (!in)
        return std::strerror(errno != 0 ? errno : EACCES);
    return {};
}

Graph loadGraph(const GraphLibrary& library, i32 chosen, UserInterface& ui)
{
    if (chosen < 1 || chosen > static_cast<i32>(library.entries.size())) {
        ui.setProgressMaximum(0);
        return Graph{};
    }
    const auto& position = library.entries[static_cast<std::size_t>(chosen - 1)].position;
    if (library.text)
        return loadGraph(*library.text, position, ui);
    std::ifstream in = openRegularFile(library.path);
    return loadGraph(in, position, ui);
}

Graph loadGraph(std::istream& in, std::optional<std::int64_t> position, UserInterface& ui)
{
    Graph graph;
    // Nothing to read is read as a size of 0.
    if (position && in)
        in.seekg(*position);
    if (!position || !in) {
        ui.setProgressMaximum(0);
        return graph;
    }
    const std::size_t tokenBound = tokensLeft(in);
    TokenReader reader(in, *position, TokenReader::Buffering::ReadAhead);

    const i32 n = std::max<i32>(0, reader.readInt().value_or(0));
    // Nothing is sized by n alone: a size far beyond the file costs no
    // memory. Room for what the rest of the file could hold is reserved up
    // front, so a big graph is not copied while it grows; pages never
    // written are never given memory.
    if (n > 0) {
        graph.foStart.reserve(std::min(static_cast<std::size_t>(n), tokenBound) + 1);
        graph.foEntries.reserve(tokenBound);
    }
    readGraphLists(reader, n, graph, ui);
    return graph;
}

void readGraphLists(TokenReader& reader, i32 n, Graph& graph, UserInterface& ui)
{
    resetGraph(graph);
    graph.vertexCount = n;
    ui.setProgressMaximum(n);
    if (n == 0)
        return;
    i32 v = 1;
    // The token after the last list is read too, and left.
    reader.readInts([&](i32 a) {
        if (v > n)
            return false;
        if (a == 0) {
            graph.foStart.push_back(static_cast<i32>(graph.foEntries.size()));
            ++v;
            ui.stepProgress();
        } else if (a >= 1 && a <= n) {
            graph.foEntries.push_back(a);
        }
        return true;
    });
    // Entries after the last closed list belong to no vertex.
    graph.foEntries.resize(static_cast<std::size_t>(graph.foStart.back()));
    graph.vertices.resize(graph.foStart.size() - 1);
}

void releaseLibrary(GraphLibrary& library) { library = GraphLibrary{}; }

std::string generatedName(std::string_view prefix, std::int64_t entry)
{
    std::string name(prefix);
    name += std::to_string(entry);
    name.resize(std::min(name.size(), maxNameLength));
    return name;
}

} // namespace qm
