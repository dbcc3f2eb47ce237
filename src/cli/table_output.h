#pragma once
#include "core/file_identity.h"
#include "core/replaced_output.h"

#include <cstdint>
#include <optional>
#include <ostream>
#include <span>
#include <string>
#include <string_view>
#include <variant>

namespace qm::cli {

// Where the rows of a table go: a stream or a descriptor (standard output),
// which always ends with a whole row, or a named output, replaced only once
// the table is whole (ReplacedOutput: a device or a pipe is written
// straight).
class TableOutput {
public:
    explicit TableOutput(std::ostream& stream) : stream_(&stream) {}
    TableOutput(TableOutput&& other) noexcept;
    TableOutput& operator=(TableOutput&&) = delete;
    ~TableOutput();

    // Opens `path` for writing the table anew: never a file the table reads
    // (one of `inputs`, by any name; then nothing is changed), never a pipe
    // without a reader. The reason in the system's words when it cannot.
    // Nothing is replaced until close().
    static std::variant<TableOutput, std::string> openFile(const std::string& path,
                                                           std::span<const FileIdentity> inputs);
    // An open descriptor (standard output), left open by close().
    static TableOutput onDescriptor(int descriptor);

    // Writes `text`, whole lines. On failure a file is cut back to where it
    // stood before, and failure() says why.
    bool write(std::string_view text);
    // Closes a file, putting a named one in place; false (with failure()
    // set) when that fails.
    bool close();
    // Closes without putting anything in place: a file named is left as it
    // was (what went to a device or a pipe stays there).
    void abandon();
    // True when a file named is replaced at close(), so that nothing of it
    // shows before.
    bool heldBack() const { return file_ && !file_->straight(); }
    // The system's reason of the first failure; empty while there is none.
    const std::string& failure() const { return failure_; }

private:
    TableOutput(int descriptor, bool regular) : descriptor_(descriptor), regular_(regular) {}
    explicit TableOutput(ReplacedOutput file) : file_(std::move(file)) {}
    bool fail(int errorNumber);

    std::ostream* stream_ = nullptr;
    int descriptor_ = -1; // standard output's, not closed here
    bool regular_ = false;
    std::optional<ReplacedOutput> file_;
    std::string failure_;
};

} // namespace qm::cli
