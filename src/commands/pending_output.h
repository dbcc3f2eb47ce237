#pragma once
#include <ostream>
#include <string>
#include <string_view>

namespace qm {

// An output that appears only once it is written whole: the bytes go to a
// temporary file beside it (in the temporary folder for standard output, or
// for a device or pipe named as output) until commit() moves it into place
// or copies it out. Destroyed without a commit, it leaves the output as it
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
    // `start` (a count known only at the end, over the room left for it). A
    // file that did not exist gets the permissions the umask gives; one that
    // did keeps its own.
    void commit(std::string_view start, std::ostream& standardOutput);

    // "standard output" or the path.
    const std::string& name() const { return name_; }

private:
    std::string path_;
    std::string name_;
    std::string temporary_; // the body's file while it has a name
    int fd_ = -1;
    bool direct_ = false; // standard output, a device or a pipe: copied out
};

} // namespace qm
