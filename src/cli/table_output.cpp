#include "table_output.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <utility>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::cli {

namespace {

bool isInput(const std::optional<FileIdentity>& identity, std::span<const FileIdentity> inputs)
{
    return identity && std::ranges::find(inputs, *identity) != inputs.end();
}

} // namespace

TableOutput::TableOutput(TableOutput&& other) noexcept
    : stream_(other.stream_), descriptor_(std::exchange(other.descriptor_, -1)), regular_(other.regular_),
      written_(other.written_), failure_(std::move(other.failure_))
{
}

TableOutput::~TableOutput()
{
    if (descriptor_ >= 0)
        ::close(descriptor_);
}

std::variant<TableOutput, std::string> TableOutput::openFile(const std::string& path,
                                                             std::span<const FileIdentity> inputs)
{
    const std::string isAnInput = "it is one of the libraries the table reads";
    if (isInput(regularFileIdentity(path), inputs))
        return isAnInput;
    // Not emptied on opening: only once it is known to be no input. Without
    // blocking, so that a pipe without a reader fails at once.
    int descriptor;
    do
        descriptor = ::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, 0666);
    while (descriptor < 0 && errno == EINTR);
    if (descriptor < 0)
        return std::string(std::strerror(errno));
    TableOutput output(descriptor, false);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::string(std::strerror(errno));
    if (isInput(regularFileIdentity(descriptor), inputs))
        return isAnInput;
    output.regular_ = S_ISREG(status.st_mode);
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0
        || (output.regular_ && ::ftruncate(descriptor, 0) != 0))
        return std::string(std::strerror(errno));
    return output;
}

bool TableOutput::fail(int errorNumber)
{
    if (failure_.empty())
        failure_ = std::strerror(errorNumber);
    return false;
}

bool TableOutput::write(std::string_view text)
{
    if (!failure_.empty())
        return false;
    if (stream_ != nullptr) {
        stream_->write(text.data(), static_cast<std::streamsize>(text.size()));
        stream_->flush();
        if (!*stream_)
            return fail(EIO);
        return true;
    }
    std::size_t done = 0;
    while (done < text.size()) {
        const ::ssize_t count = ::write(descriptor_, text.data() + done, text.size() - done);
        if (count > 0) {
            done += static_cast<std::size_t>(count);
            continue;
        }
        if (count < 0 && errno == EINTR)
            continue;
        const int error = count < 0 ? errno : EIO;
        if (regular_) {
            const std::size_t lastLineEnd = text.rfind('\n', done == 0 ? 0 : done - 1);
            const std::size_t whole = done == 0 || lastLineEnd == std::string::npos ? 0 : lastLineEnd + 1;
            while (::ftruncate(descriptor_, written_ + static_cast<std::int64_t>(whole)) != 0 && errno == EINTR) {
            }
        }
        return fail(error);
    }
    written_ += static_cast<std::int64_t>(text.size());
    return true;
}

bool TableOutput::close()
{
    if (descriptor_ < 0)
        return failure_.empty();
    const int descriptor = std::exchange(descriptor_, -1);
    if (::close(descriptor) != 0 && errno != EINTR)
        return fail(errno);
    return failure_.empty();
}

} // namespace qm::cli
