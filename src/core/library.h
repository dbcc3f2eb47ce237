#pragma once
#include "formats/format.h"
#include "graph.h"
#include "user_interface.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

class TokenReader;

inline constexpr std::size_t maxNameLength = 19;

// The name of entry `entry` (1-based) of a format without names: the prefix
// and the number, cut to maxNameLength characters ("G1", "G2", ...).
std::string generatedName(std::string_view prefix, std::int64_t entry);

// A library read into memory once (from a pipe or standard input, or a file
// of another format) and read from there at every choice: its bytes and how
// to read them. Entry positions are byte offsets into `bytes`: just after
// the name in a library, at the start of the graph's line or block in the
// other formats.
struct LibraryText {
    GraphFormat format = GraphFormat::Drg;
    int base = 1;
    std::shared_ptr<const std::string> bytes;
};

struct LibraryEntry {
    std::string name;                    // at most maxNameLength characters
    // Byte offset just after the name token; in a library of another format,
    // of the start of the graph's line or block.
    std::optional<std::int64_t> position;
    i32 size = 0;
};

// One opened library. `count` is the file's count token (0 when it is
// missing or negative); `entries` holds only the entries the file really
// contains, so a count larger than the file costs nothing. Entries
// entries.size() + 1 .. count exist only as empty ones (no name, size 0).
// A library of another format counts the graphs it holds.
struct GraphLibrary {
    std::vector<LibraryEntry> entries;
    i32 count = 0;
    i32 chosen = 0; // 1-based entry last chosen into the slot's graph; 0 = none
    std::string path;
    // Set when the library was read into memory; otherwise each choice reads
    // the file at `path` again.
    std::shared_ptr<const LibraryText> text;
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

// Reads graph number `chosen` (1-based) of the library from its file, or
// from its text when it was read into memory. The progress bar's maximum is
// set to the graph's size and stepped once per closed vertex list. An entry
// out of range, one past the entries read, or one without position gives a
// graph of 0 vertices. The stream is read in blocks, so it is left anywhere
// past the graph.
Graph loadGraph(const GraphLibrary& library, i32 chosen, UserInterface& ui);
Graph loadGraph(std::istream& in, std::optional<std::int64_t> position, UserInterface& ui);

// The lists of a graph of `n` vertices as loadGraph reads them, from where
// `reader` stands (just after the size) into `graph`, whose storage is
// reused; reading ends after the n-th 0 and one token more, at a token that
// is no integer (which stays unread), or at the end of the input.
void readGraphLists(TokenReader& reader, i32 n, Graph& graph, UserInterface& ui);

void releaseLibrary(GraphLibrary& library);

} // namespace qm
