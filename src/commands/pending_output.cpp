#include "pending_output.h"

#include "core/graph_file_error.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <variant>
#include <vector>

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

} // namespace

PendingOutput::PendingOutput(std::string path) : path_(std::move(path)), name_(path_.empty() ? "standard output" : path_)
{
    if (!path_.empty()) {
        auto opened = ReplacedOutput::open(path_);
        if (const auto* why = std::get_if<std::string>(&opened))
            throw GraphFileError("cannot write " + name_ + ": " + *why);
        output_.emplace(std::move(std::get<ReplacedOutput>(opened)));
        if (!output_->straight()) {
            fd_ = output_->descriptor();
            buffered_ = false;
            return;
        }
    }
    std::string pattern = (std::filesystem::temp_directory_path() / "quillmore-XXXXXX").string();
    fd_ = makeTemporary(pattern, name_);
    ::unlink(pattern.c_str()); // nameless: nothing is left behind, whatever happens
}

PendingOutput::~PendingOutput()
{
    if (buffered_ && fd_ >= 0)
        ::close(fd_);
}

void PendingOutput::write(std::string_view bytes) { writeAll(fd_, bytes, name_); }

void PendingOutput::commit(std::string_view start, std::ostream& standardOutput)
{
    writeAt(fd_, start, name_);
    if (!output_) {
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
    if (buffered_)
        copyFile(fd_, output_->descriptor(), name_);
    if (const int error = output_->commit(); error != 0)
        fail("writing " + name_ + " failed", error);
}

} // namespace qm
