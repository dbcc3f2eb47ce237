/*
 * Judges whether standard input can be read by asking for its state, without consuming a byte.
 */
#include "standard_input.h"

#include <cerrno>
#include <cstring>
#include <iostream>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::cli {

std::string standardInputProblem(const Environment& environment)
{
    if (environment.in != &std::cin)
        return {};
    struct stat status {};
    if (environment.inClosed || ::fstat(STDIN_FILENO, &status) != 0)
        return "standard input is closed";
    if (S_ISDIR(status.st_mode))
        return std::strerror(EISDIR);
    const int flags = ::fcntl(STDIN_FILENO, F_GETFL);
    // O_ACCMODE singles out the access mode from the other flags; when fcntl fails, the input is
    // let through.
    if (flags >= 0 && (flags & O_ACCMODE) == O_WRONLY)
        return std::strerror(EBADF);
    return {};
}

} // namespace qm::cli
