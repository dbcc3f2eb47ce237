#pragma once
#include "core/replaced_output.h"

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

namespace qm {

// An output that appears only once it is written whole, whose first bytes
// are known only at the end: a named output is replaced as ReplacedOutput
// replaces it (a regular file through a new file beside it, renamed over it
// at commit(); a link followed and kept); standard output, a device or a
// pipe, which cannot seek back, gets the bytes from a nameless temporary
// file at commit(). Destroyed without a commit, it leaves the output as it
// was. Failures throw GraphFileError with the system's reason.
class PendingOutput {
public:
    // `path` empty: standard output.
    explicit PendingOutput(std::string path);
    ~PendingOutput();
    PendingOutput(const PendingOutput&) = delete;
    PendingOutput& operator=(const PendingOutput&) = delete;

    void write(std::string_view bytes);

    // Puts the bytes written in place, their first bytes replaced by
    // `start` (a count known only at the end, over the room left for it).
    void commit(std::string_view start, std::ostream& standardOutput);

    // "standard output" or the path.
    const std::string& name() const { return name_; }

private:
    std::string path_;
    std::string name_;
    std::optional<ReplacedOutput> output_; // a named output
    int fd_ = -1;          // where the bytes go until commit()
    bool buffered_ = true; // fd_ is a nameless temporary file, copied out at commit()
};

} // namespace qm
