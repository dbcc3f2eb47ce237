#include "table_output.h"

#include "core/emptied_file.h"
#include "report/report_file.h"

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
      owned_(other.owned_), failure_(std::move(other.failure_))
{
}

TableOutput::~TableOutput()
{
    if (descriptor_ >= 0 && owned_)
        ::close(descriptor_);
}

TableOutput TableOutput::onDescriptor(int descriptor)
{
    struct stat status {};
    return {descriptor, ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode), false};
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
    TableOutput output(descriptor, false, true);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return std::string(std::strerror(errno));
    if (isInput(regularFileIdentity(descriptor), inputs))
        return isAnInput;
    output.regular_ = S_ISREG(status.st_mode);
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags < 0 || ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK) != 0)
        return std::string(std::strerror(errno));
    if (output.regular_) {
        const int writable = emptiedForWriting(descriptor);
        if (writable < 0)
            return std::string(std::strerror(errno));
        output.descriptor_ = writable;
    }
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
    // A piece that reaches the file only in part is cut off again whole, so
    // the file ends with the last whole piece, a whole row.
    const ReportFile file{descriptor_, regular_, 0};
    if (const int error = writeWholeLine(file, text); error != 0)
        return fail(error);
    return true;
}

bool TableOutput::close()
{
    if (descriptor_ < 0)
        return failure_.empty();
    const int descriptor = std::exchange(descriptor_, -1);
    if (owned_ && ::close(descriptor) != 0 && errno != EINTR)
        return fail(errno);
    return failure_.empty();
}

} // namespace qm::cli
