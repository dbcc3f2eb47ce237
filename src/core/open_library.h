#pragma once
#include "formats/format.h"
#include "library.h"
#include "user_interface.h"

#include <istream>
#include <map>
#include <memory>
#include <optional>
#include <string>

namespace qm {

// Inputs read whole, by path ("-" for standard input), so that each stream
// is read once: a second open of the same one gets the same bytes.
using StreamCache = std::map<std::string, std::shared_ptr<const std::string>>;

// Where a library may come from and how to read it.
struct OpenOptions {
    ReadOptions read;
    // Read pipes (a FIFO's path) and standard input ("-") too. Without it
    // only regular files are read, and any other path gives an empty
    // library, so that nothing waits for a pipe.
    bool streams = false;
    std::istream* standardInput = nullptr;
    StreamCache* cache = nullptr;
};

// Opens any library: a regular file in the library format (by its
// extension, or by its content when the extension names no format) is
// indexed in place by readLibraryIndex and read again at each choice;
// anything else, other formats and streams, is read into memory once and
// indexed there, with entries named G1, G2, ... where the format gives no
// names. The progress bar steps through the entries (the lines of a file of
// another format). Throws GraphFileError when a stream cannot be opened
// ("cannot open the library PATH: why") or a line is malformed
// ("PATH:LINE: why"), std::bad_alloc when memory runs out.
GraphLibrary openAnyLibrary(const std::string& path, const OpenOptions& options, UserInterface& ui);

// Indexes the bytes of a library that the caller has read whole (a stream
// of a front end's own), named `path` in messages, as openAnyLibrary indexes
// a stream: the format as `read` says, else by the extension of `path`
// ("-" has none), else by the content.
GraphLibrary openLibraryBytes(const std::string& path, std::shared_ptr<const std::string> bytes,
                              const ReadOptions& read, UserInterface& ui);

// Everything `in` holds, up to its end or a read error.
std::shared_ptr<const std::string> readWhole(std::istream& in);

// Indexes a library already in memory, as openAnyLibrary does.
GraphLibrary indexLibraryText(const std::string& path, std::shared_ptr<const LibraryText> text, UserInterface& ui);

// Graph number `position` of a library in memory (see LibraryText); a graph
// of 0 vertices when there is no position.
Graph loadGraph(const LibraryText& text, std::optional<std::int64_t> position, UserInterface& ui);

// Empty when `path` can be opened as openAnyLibrary would with `streams`
// on: a regular file that can be read, a pipe, or "-"; otherwise the
// system's reason.
std::string streamOpenError(const std::string& path);

} // namespace qm
