/*
 * Writes a descriptor through a buffered stream and fills standard descriptors found closed.
 * Characters gather until overflow or sync calls drain, which keeps the first error; close then
 * turns that error into the exit code. occupyClosedStandardDescriptors has to run before other
 * files are opened.
 */
#include "standard_output.h"

#include "batch_command.h"
#include "batch_interface.h"

#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <unistd.h>

namespace qm::cli {

DescriptorOutput::Buffer::Buffer(int descriptor) : descriptor_(descriptor)
{
    setp(bytes_.data(), bytes_.data() + bytes_.size());
}

bool DescriptorOutput::Buffer::drain()
{
    const char* from = pbase();
    const char* const end = pptr();
    // write may take fewer bytes than asked, so the loop goes on from where it ended. A result of
    // 0 sets no errno and is recorded as EIO.
    while (error_ == 0 && from < end) {
        const ssize_t written = ::write(descriptor_, from, static_cast<std::size_t>(end - from));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            error_ = written < 0 ? errno : EIO;
        else
            from += written;
    }
    wrote_ = wrote_ || pptr() != pbase();
    // After a failure the rest is dropped, as the stream turns bad.
    setp(bytes_.data(), bytes_.data() + bytes_.size());
    return error_ == 0;
}

DescriptorOutput::Buffer::int_type DescriptorOutput::Buffer::overflow(int_type c)
{
    if (!drain())
        return traits_type::eof();
    if (!traits_type::eq_int_type(c, traits_type::eof()))
        sputc(traits_type::to_char_type(c));
    return traits_type::not_eof(c);
}

int DescriptorOutput::Buffer::sync() { return drain() ? 0 : -1; }

DescriptorOutput::DescriptorOutput(int descriptor) : descriptor_(descriptor), buffer_(descriptor), stream_(&buffer_)
{
}

int DescriptorOutput::close(int code, std::ostream& err)
{
    stream_.flush();
    int error = buffer_.error();
    // EBADF is passed over when nothing was to be written: a command without output loses nothing
    // on a descriptor that is not open.
    if (::close(descriptor_) != 0 && error == 0 && errno != EINTR && (errno != EBADF || buffer_.wrote()))
        error = errno;
    if (error == 0 || error == EPIPE)
        return code;
    err << program << ": writing standard output failed: " << std::strerror(error) << '\n';
    return code == exitSuccess ? exitFailure : code;
}

ClosedStandardDescriptors occupyClosedStandardDescriptors()
{
    ClosedStandardDescriptors closed;
    const std::pair<int, bool*> standard[] = {
        {STDIN_FILENO, &closed.input}, {STDOUT_FILENO, &closed.output}, {STDERR_FILENO, &closed.error}};
    for (const auto& [descriptor, wasClosed] : standard) {
        if (fcntl(descriptor, F_GETFD) != -1 || errno != EBADF)
            continue;
        *wasClosed = true;
        // open returns the lowest free number. Going upwards from 0 it normally lands on the
        // closed descriptor itself, and dup2 covers the other case.
        const int opened = open("/dev/null", descriptor == STDIN_FILENO ? O_WRONLY : O_RDONLY);
        if (opened >= 0 && opened != descriptor) {
            dup2(opened, descriptor);
            ::close(opened);
        }
    }
    return closed;
}

} // namespace qm::cli
