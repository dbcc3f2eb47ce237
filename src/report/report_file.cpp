#include "report_file.h"

#include "core/emptied_file.h"
#include "core/messages.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

const RunInput* inputNamed(const std::optional<FileIdentity>& identity, std::span<const RunInput> inputs)
{
    if (!identity)
        return nullptr;
    for (const RunInput& input : inputs)
        if (input.identity == *identity)
            return &input;
    return nullptr;
}

ReportOpening refuse(const std::string& path, const RunInput& input)
{
    ReportOpening opening;
    opening.refusal = text::reportIsInput(path, input.description);
    return opening;
}

// Never O_TRUNC: what the file holds changes only once it is known not to
// be an input. Non-blocking, so a pipe without a reader fails at once.
int openForAppending(const std::string& path, bool exclusive)
{
    const int flags = O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK | (exclusive ? O_EXCL : 0);
    int descriptor;
    do
        descriptor = ::open(path.c_str(), flags, 0666);
    while (descriptor < 0 && errno == EINTR);
    return descriptor;
}

ReportOpening failed(int descriptor, int errorNumber)
{
    if (descriptor >= 0)
        ::close(descriptor);
    ReportOpening opening;
    opening.errorNumber = errorNumber;
    return opening;
}

// The write lock of a run on the regular file open on `descriptor`, held by
// a description of its own: the report's own descriptor may be replaced
// when the file is emptied (emptiedForWriting), and standard output is not
// the run's to close. The lock descriptor, or -1 with `held` set when
// another run holds the lock; -1 alone where the file system has no locks,
// and the run goes on without one.
int lockForRun(int descriptor, bool& held)
{
    held = false;
    const std::string self = "/proc/self/fd/" + std::to_string(descriptor);
    int lock;
    do
        lock = ::open(self.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (lock < 0 && errno == EINTR);
    if (lock < 0)
        return -1;
    struct flock whole {};
    whole.l_type = F_WRLCK;
    whole.l_whence = SEEK_SET; // from the start to any end: the whole file
    if (::fcntl(lock, F_OFD_SETLK, &whole) == 0)
        return lock;
    held = errno == EAGAIN || errno == EACCES;
    ::close(lock);
    return -1;
}

ReportOpening inUse(const std::string& path)
{
    ReportOpening opening;
    opening.refusal = text::reportInUse(path);
    return opening;
}

// Whether another run holds the lock of the regular file at `path`: asked
// without changing it, and without waiting for a pipe.
bool lockedByAnotherRun(const std::string& path)
{
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return false;
    bool held = false;
    if (const int lock = lockForRun(descriptor, held); lock >= 0)
        ::close(lock);
    ::close(descriptor);
    return held;
}

// Standard output as the process has it. Its flags stay as they are: it is
// the caller's. A regular file there is locked as any report file is.
ReportOpening standardOutput()
{
    ReportOpening opening;
    opening.file.descriptor = STDOUT_FILENO;
    opening.file.standardOutput = true;
    struct stat status {};
    opening.file.regular = ::fstat(STDOUT_FILENO, &status) == 0 && S_ISREG(status.st_mode);
    if (opening.file.regular) {
        bool held = false;
        opening.file.lockDescriptor = lockForRun(STDOUT_FILENO, held);
        if (held)
            return inUse("standard output");
    }
    return opening;
}

} // namespace

ReportCheck checkReport(const std::string& path, std::span<const RunInput> inputs)
{
    ReportCheck check;
    if (path == standardOutputPath)
        return check;
    if (const RunInput* input = inputNamed(regularFileIdentity(path), inputs)) {
        check.refusal = text::reportIsInput(path, input->description);
        return check;
    }
    struct stat status {};
    check.exists = ::stat(path.c_str(), &status) == 0 && S_ISREG(status.st_mode);
    // Nobody is asked about a report that another run is writing.
    if (check.exists && lockedByAnotherRun(path))
        check.refusal = text::reportInUse(path);
    return check;
}

ReportOpening openReportFile(const std::string& path, std::span<const RunInput> inputs, bool empty)
{
    if (path == standardOutputPath)
        return standardOutput();
    if (const RunInput* input = inputNamed(regularFileIdentity(path), inputs))
        return refuse(path, *input);
    // A new file is created exclusively: one that appeared since the user
    // was asked is appended to. (A link to nothing fails that way too, and
    // is then followed.)
    int descriptor = openForAppending(path, true);
    if (descriptor < 0 && errno == EEXIST)
        descriptor = openForAppending(path, false);
    else
        empty = false;
    if (descriptor < 0)
        return failed(descriptor, errno);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return failed(descriptor, errno);
    if (S_ISFIFO(status.st_mode))
        return failed(descriptor, ENXIO);
    if (const RunInput* input = inputNamed(regularFileIdentity(descriptor), inputs)) {
        ::close(descriptor);
        return refuse(path, *input);
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return failed(descriptor, errno);

    const bool regular = S_ISREG(status.st_mode);
    // Locked before anything of it is changed: a report that another run is
    // writing is refused as it is.
    int lock = -1;
    if (regular) {
        bool held = false;
        lock = lockForRun(descriptor, held);
        if (held) {
            ::close(descriptor);
            return inUse(path);
        }
    }
    if (empty && regular) {
        const int writable = emptiedForWriting(descriptor);
        if (writable < 0) {
            if (lock >= 0)
                ::close(lock);
            return failed(descriptor, errno);
        }
        descriptor = writable;
        status.st_size = 0;
    } else if (regular && ::fstat(descriptor, &status) != 0) { // its size, now that no other run writes it
        const int error = errno;
        if (lock >= 0)
            ::close(lock);
        return failed(descriptor, error);
    }
    ReportOpening opening;
    opening.file.descriptor = descriptor;
    opening.file.lockDescriptor = lock;
    opening.file.regular = regular;
    opening.file.startSize = regular ? static_cast<std::int64_t>(status.st_size) : 0;
    return opening;
}

namespace {

// Writes `bytes` whole; on a failure cuts what reached the file back to the
// start of the bytes, or with `keepWholeLines` to the end of the last whole
// line that reached it.
int writeCut(const ReportFile& file, std::string_view bytes, bool keepWholeLines)
{
    std::size_t written = 0;
    while (written < bytes.size()) {
        const ::ssize_t count = ::write(file.descriptor, bytes.data() + written, bytes.size() - written);
        if (count > 0) {
            written += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        const int error = count < 0 ? errno : EIO;
        std::size_t kept = 0;
        if (keepWholeLines)
            if (const std::size_t lineEnd = bytes.substr(0, written).rfind('\n'); lineEnd != std::string_view::npos)
                kept = lineEnd + 1;
        if (written > kept && file.regular) {
            // The offset stands at the end of what was written. Only bytes
            // that end the file are cut off: standard output may be a file
            // opened in its middle, whose bytes after ours are not the run's
            // to take.
            const ::off_t end = ::lseek(file.descriptor, 0, SEEK_CUR);
            const auto keepTo = end - static_cast<::off_t>(written - kept);
            struct stat status {};
            if (end >= 0 && keepTo >= 0 && ::fstat(file.descriptor, &status) == 0 && status.st_size == end) {
                while (::ftruncate(file.descriptor, keepTo) != 0 && errno == EINTR) {
                }
                // Where a descriptor that does not append writes next.
                ::lseek(file.descriptor, keepTo, SEEK_SET);
            }
        }
        return error;
    }
    return 0;
}

} // namespace

int writeWholeLine(const ReportFile& file, std::string_view line) { return writeCut(file, line, false); }

int writeWholeLines(const ReportFile& file, std::string_view lines) { return writeCut(file, lines, true); }

int closeReportFile(ReportFile& file)
{
    // The lock goes with its own description, after the last line.
    const auto unlock = [&file] {
        if (file.lockDescriptor >= 0)
            ::close(file.lockDescriptor);
    };
    if (file.descriptor < 0) {
        unlock();
        file = {};
        return 0;
    }
    if (file.standardOutput) {
        unlock();
        // Other output may follow; the program closes it as it ends.
        file = {};
        return 0;
    }
    // The descriptor is gone after close(), whatever it answers.
    const int result = ::close(file.descriptor);
    const int error = result != 0 && errno != EINTR ? errno : 0;
    unlock();
    file = {};
    return error;
}

std::string reportOpenReason(const std::string& path, int errorNumber)
{
    const std::string reason = std::strerror(errorNumber);
    if (errorNumber == ELOOP)
        return text::linkLoop(reason);
    std::error_code error;
    if (errorNumber != ENOENT || !std::filesystem::is_symlink(path, error))
        return reason;
    return text::danglingLink(std::filesystem::read_symlink(path, error).string(), reason);
}

} // namespace qm
