#pragma once
// Where a library comes from when Python names one: a path, read as the
// batch command reads a file, or the bytes of a stream that Python read.
#include "core/formats/format.h"

#include <pybind11/pybind11.h>

#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace qm::python {

struct Source {
    // Names the library in messages; the path when there are no bytes.
    std::string name;
    std::shared_ptr<const std::string> bytes;
};

// The read options of format (None, or drg, graph6, sparse6, edges) and
// base (0 or 1); ValueError otherwise, in the words of --from and --base.
ReadOptions readOptions(const std::optional<std::string>& format, int base);

// The source's bytes, the whole file for a path. OpenFailure when it cannot
// be opened, in the batch command's words.
std::shared_ptr<const std::string> sourceBytes(const Source& source);

// The source as a stream: its bytes, or the file opened. OpenFailure as for
// sourceBytes.
std::unique_ptr<std::istream> sourceStream(const Source& source);

// A stream over bytes in memory (which must outlive it).
class BytesStream : public std::istream {
public:
    explicit BytesStream(const std::string& bytes);

private:
    struct Buffer : std::streambuf {
        explicit Buffer(const std::string& bytes);
    } buffer_;
};

// Declares quillmore._engine.Source on `module`.
void declareSource(pybind11::module_& module);

} // namespace qm::python
