#include "core/replaced_output.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <utility>

#include <fcntl.h>
#include <limits.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

constexpr int linksFollowed = 40; // as the kernel follows them

std::string reason(int errorNumber) { return std::strerror(errorNumber); }

// The name that `path` ends at once every link on the way is followed: a
// name that is no link, or none at all yet. Sets `error` when the chain
// cannot be followed.
std::string finalName(std::string path, int& error)
{
    for (int hops = 0;; ++hops) {
        struct stat status {};
        if (::lstat(path.c_str(), &status) != 0)
            return errno == ENOENT ? path : (error = errno, path);
        if (!S_ISLNK(status.st_mode))
            return path;
        if (hops == linksFollowed) {
            error = ELOOP;
            return path;
        }
        std::string target(PATH_MAX, '\0');
        const ::ssize_t length = ::readlink(path.c_str(), target.data(), target.size());
        if (length < 0) {
            error = errno;
            return path;
        }
        target.resize(static_cast<std::size_t>(length));
        const std::filesystem::path link(path);
        path = target.starts_with('/') ? target : (link.parent_path() / target).string();
    }
}

// A new file beside `target`, made with the permissions the umask leaves (as
// any file this program makes); its name is written into `name`.
int newFileBeside(const std::string& target, std::string& name)
{
    static std::atomic<unsigned> made{0};
    const std::filesystem::path path(target);
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");
    const std::string file = path.filename().string();
    for (int attempt = 0; attempt < 100; ++attempt) {
        const auto tick = static_cast<unsigned long long>(std::chrono::steady_clock::now().time_since_epoch().count());
        const std::string tag = std::to_string(::getpid()) + "-" + std::to_string((tick ^ made++) % 1000000);
        // A name near the longest one a folder takes gets a short one.
        name = (folder / ("." + file + "." + tag)).string();
        int descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        if (descriptor < 0 && errno == ENAMETOOLONG) {
            name = (folder / (".quillmore-" + tag)).string();
            descriptor = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOCTTY, 0666);
        }
        if (descriptor >= 0 || (errno != EEXIST && errno != EINTR))
            return descriptor;
    }
    errno = EEXIST;
    return -1;
}

// A device or a pipe, opened for writing straight; -1 with errno set. A pipe
// without a reader fails at once instead of waiting for one.
int openStraight(const std::string& target)
{
    int descriptor;
    do
        descriptor = ::open(target.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return -1;
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0) {
        const int error = errno;
        ::close(descriptor);
        errno = error;
        return -1;
    }
    return descriptor;
}

} // namespace

std::variant<ReplacedOutput, std::string> ReplacedOutput::open(const std::string& path)
{
    int error = 0;
    std::string target = finalName(path, error);
    if (error != 0)
        return reason(error);
    struct stat status {};
    if (::stat(target.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode))
            return reason(EISDIR);
        if (!S_ISREG(status.st_mode)) {
            const int descriptor = openStraight(target);
            if (descriptor < 0)
                return reason(errno);
            struct stat opened {};
            if (::fstat(descriptor, &opened) == 0 && !S_ISREG(opened.st_mode))
                return ReplacedOutput(descriptor, {}, std::move(target));
            ::close(descriptor); // a regular file came in its place: replaced as one
        }
    } else if (errno != ENOENT) {
        return reason(errno);
    }
    std::string temporary;
    const int descriptor = newFileBeside(target, temporary);
    if (descriptor < 0)
        return reason(errno);
    return ReplacedOutput(descriptor, std::move(temporary), std::move(target));
}

ReplacedOutput::ReplacedOutput(ReplacedOutput&& other) noexcept
    : descriptor_(std::exchange(other.descriptor_, -1)), temporary_(std::move(other.temporary_)),
      target_(std::move(other.target_))
{
    other.temporary_.clear();
}

ReplacedOutput::~ReplacedOutput()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
    if (!temporary_.empty())
        ::unlink(temporary_.c_str());
}

int ReplacedOutput::write(std::string_view bytes)
{
    while (!bytes.empty()) {
        const ::ssize_t done = ::write(descriptor_, bytes.data(), bytes.size());
        if (done < 0 && errno == EINTR)
            continue;
        if (done <= 0)
            return done < 0 ? errno : EIO;
        bytes.remove_prefix(static_cast<std::size_t>(done));
    }
    return 0;
}

int ReplacedOutput::commit()
{
    if (descriptor_ < 0)
        return EBADF;
    const int descriptor = std::exchange(descriptor_, -1);
    if (straight())
        return ::close(descriptor) != 0 && errno != EINTR ? errno : 0;
    // The old file's permissions and owner (only a privileged user can give
    // a file away; anyone may keep their own).
    struct stat old {};
    if (::stat(target_.c_str(), &old) == 0 && S_ISREG(old.st_mode)) {
        if (::fchown(descriptor, old.st_uid, old.st_gid) != 0) {
            // Kept where it can be: the group may be one the user is not in.
        }
        if (::fchmod(descriptor, old.st_mode & 07777) != 0) {
            const int failure = errno;
            ::close(descriptor);
            return failure;
        }
    }
    if (::close(descriptor) != 0 && errno != EINTR)
        return errno;
    if (::rename(temporary_.c_str(), target_.c_str()) != 0)
        return errno;
    temporary_.clear();
    return 0;
}

} // namespace qm
