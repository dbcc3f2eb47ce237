#pragma once
#include <string>
#include <string_view>
#include <variant>

namespace qm {

// A named output that a command writes whole and so replaces: convert's
// graphs, a table's rows, a picture. Every command that replaces such an
// output goes through this one helper, so that all of them treat a name
// alike:
// - a symbolic link is followed, to the end of its chain, and kept: what is
//   replaced is the file it names (a link to nothing names a new file);
// - a regular file, or a name that is not there yet, is written to a new
//   file beside it, which commit() renames over it once the output is
//   whole, with the old file's permissions (and owner, where that can be
//   kept; a new file gets the permissions the umask leaves); destroyed
//   without a commit, the new file is removed and the old one is as it was;
// - anything else, a device or a pipe, is written straight, as the bytes
//   come, and fails as it fails; it is never replaced. A pipe without a
//   reader fails at once (ENXIO) instead of waiting for one.
class ReplacedOutput {
public:
    // The output for `path`, or why it cannot be written, in the system's
    // words.
    static std::variant<ReplacedOutput, std::string> open(const std::string& path);

    ReplacedOutput(ReplacedOutput&& other) noexcept;
    ReplacedOutput& operator=(ReplacedOutput&&) = delete;
    ReplacedOutput(const ReplacedOutput&) = delete;
    ~ReplacedOutput();

    // Written straight (a device, a pipe): nothing is held back, nothing
    // can be taken back, and the descriptor cannot seek.
    bool straight() const { return temporary_.empty(); }
    // Where the bytes go until commit(): the new file, or the device.
    int descriptor() const { return descriptor_; }

    // Writes all of `bytes`; returns 0 or the system's error number.
    int write(std::string_view bytes);
    // Puts the output in place: renames the new file over the name, or
    // closes the device. Returns 0 or the system's error number (then the
    // old file is still there). Once only.
    int commit();

private:
    ReplacedOutput(int descriptor, std::string temporary, std::string target)
        : descriptor_(descriptor), temporary_(std::move(temporary)), target_(std::move(target))
    {
    }

    int descriptor_ = -1;
    std::string temporary_; // the new file beside the target; empty when straight
    std::string target_;    // the name the link chain ends at
};

} // namespace qm
