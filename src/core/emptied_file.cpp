#include "core/emptied_file.h"

#include <cerrno>
#include <string>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// A second descriptor of the file open on `descriptor` (whose status is
// `status`); -1 where there is none, or it names another file.
int reopen(int descriptor, const struct stat& status)
{
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0)
        return -1;
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    int again;
    do
        again = ::open(self.c_str(), (flags & (O_ACCMODE | O_APPEND)) | O_CLOEXEC | O_NOCTTY);
    while (again < 0 && errno == EINTR);
    struct stat reopened {};
    if (again >= 0
        && (::fstat(again, &reopened) != 0 || reopened.st_dev != status.st_dev || reopened.st_ino != status.st_ino)) {
        ::close(again);
        again = -1;
    }
    return again;
}

} // namespace

int emptiedForWriting(int descriptor)
{
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return -1;
    if (status.st_size == 0)
        return descriptor;
    if (::ftruncate(descriptor, 0) != 0)
        return -1;
    const int again = reopen(descriptor, status);
    if (again < 0)
        return descriptor;
    ::close(descriptor);
    return again;
}

} // namespace qm
