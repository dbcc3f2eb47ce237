#pragma once
#include <cstdint>
#include <optional>
#include <string>

namespace qm {

// Which file a name stands for: the device and the inode, the same through
// every hard link, symbolic link and other path to it.
struct FileIdentity {
    std::uint64_t device = 0;
    std::uint64_t inode = 0;

    friend bool operator==(const FileIdentity&, const FileIdentity&) = default;
};

// The identity of the regular file that `path` names, links followed;
// nothing when it names no regular file (a missing file, a folder, a pipe, a
// device). Only a regular file can be overwritten and then read again.
std::optional<FileIdentity> regularFileIdentity(const std::string& path);
// The same for an open file descriptor.
std::optional<FileIdentity> regularFileIdentity(int descriptor);

// A file the program reads besides the libraries (a batch session's script),
// which a report must therefore never be. `description` names it in a
// message ("the script \"a.txt\"").
struct RunInput {
    std::string description;
    FileIdentity identity;
};

} // namespace qm
