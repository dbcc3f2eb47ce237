#pragma once
#include "graph.h"
#include "user_interface.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>
#include <vector>

namespace qm {

inline constexpr std::size_t maxNameLength = 19;

struct LibraryEntry {
    std::string name;                    // at most maxNameLength characters
    std::optional<std::int64_t> position; // byte offset just after the name token
    i32 size = 0;
};

// One opened .drg file. `count` is the file's count token (0 when it is
// missing or negative); `entries` holds only the entries the file really
// contains, so a count larger than the file costs nothing. Entries
// entries.size() + 1 .. count exist only as empty ones (no name, size 0).
struct GraphLibrary {
    std::vector<LibraryEntry> entries;
    i32 count = 0;
    i32 chosen = 0; // 1-based entry last chosen into the slot's graph; 0 = none
    std::string path;
};

// Reads the index (names, sizes, positions) of a library. The progress bar's
// maximum is set to the count token and stepped once per entry read; reading
// ends at the count or where the file stops yielding entries. A file
// that cannot be read, or is no regular file (a folder, a pipe, a device),
// gives an empty library. A UTF-8 byte order mark before the count is
// skipped. The stream is read in blocks, so it is left anywhere past the
// index.
GraphLibrary readLibraryIndex(const std::string& path, UserInterface& ui);
GraphLibrary readLibraryIndex(std::istream& in, const std::string& path, UserInterface& ui);

// Empty when `path` names a regular file that can be read; otherwise why not.
std::string libraryOpenError(const std::string& path);

// Reads graph number `chosen` (1-based) of the library from its file. The
// progress bar's maximum is set to the graph's size and stepped once per
// closed vertex list. An entry out of range, one past the entries read, or one
// without position gives a graph of 0 vertices. The stream is read in
// blocks, so it is left anywhere past the graph.
Graph loadGraph(const GraphLibrary& library, i32 chosen, UserInterface& ui);
Graph loadGraph(std::istream& in, std::optional<std::int64_t> position, UserInterface& ui);

void releaseLibrary(GraphLibrary& library);

} // namespace qm
