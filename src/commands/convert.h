#pragma once
#include "core/formats/format.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

namespace qm {

// What `convert` is asked to do.
struct ConvertRequest {
    std::vector<std::string> inputs; // "-": standard input
    ReadOptions read;                // the inputs' format and an edge list's base
    int writtenBase = 1;             // the base of an edge list written
    // None: from the output's extension, drg when there is no output file.
    std::optional<GraphFormat> to;
    std::string output; // empty or "-": standard output
    // Names where the input gives none: PREFIX1, PREFIX2, ... by entry number.
    std::string namePrefix = "G";
    bool treesOnly = false; // skip graphs that are not trees
};

// How a conversion went.
struct ConvertOutcome {
    std::int64_t written = 0;
    // Graphs that are not trees: kept, or skipped when treesOnly.
    std::int64_t notTrees = 0;
    std::vector<std::string> notTreePlaces; // FILE:LINE of the first few
    // Other things the user should know: a library whose count claims more
    // graphs than it holds.
    std::vector<std::string> notes;
    bool stopped = false; // stopped on request; nothing was written
};

// How many places of graphs that are not trees an outcome names.
inline constexpr std::size_t notTreePlacesNamed = 10;

// The output's format: `to`, else the output's extension, else drg for
// standard output, a device or a pipe. None when the output file's extension
// names no format.
std::optional<GraphFormat> outputFormat(const ConvertRequest& request);

// Reads every graph of the inputs in turn and writes them as one library or
// file, keeping one graph in memory at a time. Output goes to a temporary
// file beside the output (or in the temporary folder, for standard output)
// and is moved into place, or copied out, only when every graph is written,
// so a failure leaves no half file and an existing output as it was (a
// device or pipe named as output is written straight). A library's count
// line is right for any input: a library of more than a megabyte gets it on
// a line of 10 characters, padded with blanks, kept for it at the start. Throws GraphFileError for a malformed input
// line, a graph that the output format cannot hold (a graph whose lists do
// not agree both ways is held only by a library) and a failed write, in
// the order of the input: a graph that the output cannot hold is told
// before a malformed line that comes after it. Polls `stop` between graphs,
// and while the reading waits for a pipe; a stop writes nothing. Reading,
// preparing (nauty's decoding, the tree test) and writing run beside each
// other (runInOrder). The output is ReplacedOutput's: a link is followed
// and kept.
ConvertOutcome convertGraphs(const ConvertRequest& request, std::istream& standardInput, std::ostream& standardOutput,
                             const std::stop_token& stop = {});

} // namespace qm
