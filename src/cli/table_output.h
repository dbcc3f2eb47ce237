#pragma once
#include "core/file_identity.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qm::cli {

// Where the rows of a table go: a stream (standard output), or a file of
// its own, which always ends with a whole row.
class TableOutput {
public:
    explicit TableOutput(std::ostream& stream) : stream_(&stream) {}
    TableOutput(TableOutput&& other) noexcept;
    TableOutput& operator=(TableOutput&&) = delete;
    ~TableOutput();

    // Opens `path` for writing the table anew: never a file the table reads
    // (one of `inputs`, by any name; then nothing is changed), never a pipe
    // without a reader. The reason in the system's words when it cannot.
    static std::variant<TableOutput, std::string> openFile(const std::string& path,
                                                           std::span<const FileIdentity> inputs);
    // An open descriptor (standard output), left open by close().
    static TableOutput onDescriptor(int descriptor);

    // Writes `text`, whole lines. On failure a file is cut back to where it
    // stood before, and failure() says why.
    bool write(std::string_view text);
    // Closes a file; false (with failure() set) when that fails.
    bool close();
    // The system's reason of the first failure; empty while there is none.
    const std::string& failure() const { return failure_; }

private:
    TableOutput(int descriptor, bool regular, bool owned) : descriptor_(descriptor), regular_(regular), owned_(owned) {}
    bool fail(int errorNumber);

    std::ostream* stream_ = nullptr;
    int descriptor_ = -1;
    bool regular_ = false;
    bool owned_ = true;
    std::string failure_;
};

} // namespace qm::cli
