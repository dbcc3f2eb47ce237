#include "core/input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm {

namespace {

// How long a wait goes before it asks again whether to stop.
constexpr int stopCheckMilliseconds = 50;
constexpr std::size_t bufferBytes = std::size_t{64} << 10;

} // namespace

std::variant<std::unique_ptr<InputFile>, std::string> InputFile::open(const std::string& path,
                                                                      StopCheck stopRequested)
{
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return std::string(std::strerror(errno));
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || S_ISDIR(status.st_mode)) {
        const int error = S_ISDIR(status.st_mode) ? EISDIR : errno;
        ::close(descriptor);
        return std::string(std::strerror(error));
    }
    // A regular file never waits: read as any file is.
    const bool waits = !S_ISREG(status.st_mode);
    if (!waits) {
        const int flags = ::fcntl(descriptor, F_GETFL);
        if (flags >= 0)
            ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    }
    return std::unique_ptr<InputFile>(new InputFile(descriptor, waits, std::move(stopRequested)));
}

InputFile::InputFile(int descriptor, bool waits, StopCheck stopRequested)
    : descriptor_(descriptor), waits_(waits), stopRequested_(std::move(stopRequested)), buffer_(bufferBytes)
{
    setg(buffer_.data(), buffer_.data(), buffer_.data());
}

InputFile::~InputFile() { ::close(descriptor_); }

std::size_t InputFile::readSome(char* into, std::size_t count)
{
    while (!ended_) {
        if (waits_ && stopRequested_ && stopRequested_()) {
            stopped_ = ended_ = true;
            break;
        }
        if (waits_) {
            // Before a FIFO's first writer has come, a read finds nothing
            // and no end: only poll tells that bytes or the end are there.
            pollfd ready{descriptor_, POLLIN, 0};
            const int polled = ::poll(&ready, 1, stopCheckMilliseconds);
            if (polled == 0 || (polled < 0 && errno == EINTR))
                continue;
            if (polled < 0) {
                error_ = errno;
                ended_ = true;
                break;
            }
        }
        const ::ssize_t got = ::read(descriptor_, into, count);
        if (got > 0)
            return static_cast<std::size_t>(got);
        if (got == 0) {
            ended_ = true;
        } else if (errno != EINTR && errno != EAGAIN && errno != EWOULDBLOCK) {
            error_ = errno;
            ended_ = true;
        }
    }
    return 0;
}

InputFile::int_type InputFile::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    const std::size_t got = readSome(buffer_.data(), buffer_.size());
    setg(buffer_.data(), buffer_.data(), buffer_.data() + got);
    return got == 0 ? traits_type::eof() : traits_type::to_int_type(*gptr());
}

std::streamsize InputFile::xsgetn(char* into, std::streamsize count)
{
    std::streamsize done = 0;
    while (done < count) {
        if (gptr() < egptr()) {
            const auto take = std::min<std::streamsize>(count - done, egptr() - gptr());
            std::memcpy(into + done, gptr(), static_cast<std::size_t>(take));
            gbump(static_cast<int>(take));
            done += take;
            continue;
        }
        // A large read goes straight into the caller's memory.
        if (count - done >= static_cast<std::streamsize>(buffer_.size())) {
            const std::size_t got = readSome(into + done, static_cast<std::size_t>(count - done));
            if (got == 0)
                break;
            done += static_cast<std::streamsize>(got);
            continue;
        }
        if (traits_type::eq_int_type(underflow(), traits_type::eof()))
            break;
    }
    return done;
}

} // namespace qm
