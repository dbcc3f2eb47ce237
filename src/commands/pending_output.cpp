#include "pending_output.h"

#include "core/graph_file_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

[[noreturn]] void fail(const std::string& what, int error)
{
    throw GraphFileError(what + ": " + std::strerror(error));
}

void writeAll(int fd, std::string_view bytes, const std::string& name)
{
    while (!bytes.empty()) {
        const ssize_t done = ::write(fd, bytes.data(), bytes.size());
        if (done < 0) {
            if (errno == EINTR)
                continue;
            fail("writing " + name + " failed", errno);
        }
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
}

// A new file named from `pattern` (ending in XXXXXX); its name is written
// back into `pattern`.
int makeTemporary(std::string& pattern, const std::string& name)
{
    const int fd = ::mkstemp(pattern.data());
    if (fd < 0)
        fail("cannot write " + name, errno);
    return fd;
}

// Copies `from` (from its start) to `to`.
void copyFile(int from, int to, const std::string& name)
{
    std::vector<char> block(std::size_t{1} << 20);
    for (off_t offset = 0;;) {
        const ssize_t got = ::pread(from, block.data(), block.size(), offset);
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            fail("reading back the output for " + name + " failed", errno);
        if (got == 0)
            return;
        writeAll(to, std::string_view(block.data(), static_cast<std::size_t>(got)), name);
        offset += got;
    }
}

void writeAt(int fd, std::string_view bytes, const std::string& name)
{
    for (off_t offset = 0; !bytes.empty();) {
        const ssize_t done = ::pwrite(fd, bytes.data(), bytes.size(), offset);
        if (done < 0 && errno == EINTR)
            continue;
        if (done < 0)
            fail("writing " + name + " failed", errno);
        bytes.remove_prefix(static_cast<std::size_t>(done));
        offset += done;
    }
}

// The permissions a file made by this program would get.
mode_t permissionsFor(const std::string& path)
{
    struct stat existing {};
    if (::stat(path.c_str(), &existing) == 0 && S_ISREG(existing.st_mode))
        return existing.st_mode & 07777;
    const mode_t mask = ::umask(0);
    ::umask(mask);
    return 0666 & ~mask;
}

std::string besidePattern(const std::string& path)
{
    const std::filesystem::path target(path);
    return (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
}

} // namespace

PendingOutput::PendingOutput(std::string path) : path_(std::move(path)), name_(path_.empty() ? "standard output" : path_)
{
    struct stat existing {};
    direct_ = path_.empty() || (::stat(path_.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)
                                && !S_ISDIR(existing.st_mode));
    if (!path_.empty() && std::filesystem::is_directory(path_))
        fail("cannot write " + name_, EISDIR);
    if (direct_) {
        std::string pattern = (std::filesystem::temp_directory_path() / "quillmore-XXXXXX").string();
        fd_ = makeTemporary(pattern, name_);
        ::unlink(pattern.c_str()); // nameless: nothing is left behind, whatever happens
        return;
    }
    temporary_ = besidePattern(path_);
    fd_ = makeTemporary(temporary_, name_);
}

PendingOutput::~PendingOutput()
{
    if (fd_ >= 0)
        ::close(fd_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

void PendingOutput::write(std::string_view bytes) { writeAll(fd_, bytes, name_); }

void PendingOutput::commit(std::string_view start, std::ostream& standardOutput)
{
    writeAt(fd_, start, name_);
    if (path_.empty()) {
        std::vector<char> block(std::size_t{1} << 20);
        for (off_t offset = 0;;) {
            const ssize_t got = ::pread(fd_, block.data(), block.size(), offset);
            if (got < 0 && errno == EINTR)
                continue;
            if (got < 0)
                fail("reading back the output failed", errno);
            if (got == 0)
                break;
            standardOutput.write(block.data(), got);
            offset += got;
        }
        standardOutput.flush(); // whether it went out is the front end's to tell
        return;
    }
    if (direct_) {
        const int out = ::open(path_.c_str(), O_WRONLY);
        if (out < 0)
            fail("cannot write " + name_, errno);
        try {
            copyFile(fd_, out, name_);
        } catch (...) {
            ::close(out);
            throw;
        }
        if (::close(out) != 0)
            fail("writing " + name_ + " failed", errno);
        return;
    }
    if (::fchmod(fd_, permissionsFor(path_)) != 0)
        fail("cannot write " + name_, errno);
    const int fd = fd_;
    fd_ = -1;
    if (::close(fd) != 0)
        fail("writing " + name_ + " failed", errno);
    if (::rename(temporary_.c_str(), path_.c_str()) != 0)
        fail("cannot write " + name_, errno);
    temporary_.clear();
}

} // namespace qm
