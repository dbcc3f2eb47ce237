#pragma once
#include "core/file_identity.h"

#include <istream>
#include <optional>
#include <string>
#include <variant>

namespace qm::cli {

// The script has no more lines.
struct ScriptEnd {};
// A stop signal arrived while the session waited for its next line.
struct ScriptStopped {};
// Reading failed; `reason` is the system's (empty when it gave none).
struct ScriptUnreadable {
    std::string reason;
};

using ScriptRead = std::variant<std::string, ScriptEnd, ScriptStopped, ScriptUnreadable>;

// The lines of a session script, each handed on as soon as it is whole, so
// a program can feed the script a line at a time and read the answer first.
// Waiting for input (a terminal, a pipe, a FIFO) ends with ScriptStopped
// once a stop signal arrives (see catchStopSignals).
class ScriptLines {
public:
    // Reads `descriptor`, closing it at the end when `owned`.
    ScriptLines(int descriptor, bool owned);
    // Reads a stream, for callers that have no descriptor.
    explicit ScriptLines(std::istream& in);
    ScriptLines(ScriptLines&& other) noexcept;
    ScriptLines(const ScriptLines&) = delete;
    ScriptLines& operator=(const ScriptLines&) = delete;
    ScriptLines& operator=(ScriptLines&&) = delete;
    ~ScriptLines();

    // The next line without its line feed. A line that holds a NUL byte is
    // handed on as soon as the NUL arrives (it is refused whatever follows),
    // so a stream of zeros costs no memory.
    ScriptRead next();

private:
    ScriptRead nextFromStream();
    // Reads what has arrived, after waiting for it; nothing when it did.
    std::optional<ScriptRead> readMore();

    int descriptor_ = -1;
    bool owned_ = false;
    std::istream* stream_ = nullptr;
    std::string buffer_;
    std::size_t start_ = 0;   // where the next line begins in buffer_
    std::size_t scanned_ = 0; // buffer_ holds no line end before here
    bool ended_ = false;
};

// A script opened for a session: its lines and, when it is a regular file,
// which file it is (so no report may be written over it).
struct OpenedScript {
    ScriptLines lines;
    std::optional<FileIdentity> identity;
};

// Opens the file `path`, or takes standard input for "-" (the process's
// descriptor 0). Returns the system's reason instead when it cannot be read
// at all: missing, a folder, standard input closed.
std::variant<OpenedScript, std::string> openScript(const std::string& path);

} // namespace qm::cli
