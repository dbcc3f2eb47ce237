#include "table_output.h"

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
      file_(std::move(other.file_)), failure_(std::move(other.failure_))
{
    other.file_.reset();
}

TableOutput::~TableOutput() = default;

TableOutput TableOutput::onDescriptor(int descriptor)
{
    struct stat status {};
    return {descriptor, ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode)};
}

std::variant<TableOutput, std::string> TableOutput::openFile(const std::string& path,
                                                             std::span<const FileIdentity> inputs)
{
    if (isInput(regularFileIdentity(path), inputs))
        return std::string("it is one of the libraries the table reads");
    auto opened = ReplacedOutput::open(path);
    if (auto* why = std::get_if<std::string>(&opened))
        return std::move(*why);
    return TableOutput(std::move(std::get<ReplacedOutput>(opened)));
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
    if (file_) {
        if (const int error = file_->write(text); error != 0)
            return fail(error);
        return true;
    }
    // A piece that reaches the file only in part is cut off again whole, so
    // the file ends with the last whole piece, a whole row.
    const ReportFile file{descriptor_, regular_, false, 0};
    if (const int error = writeWholeLine(file, text); error != 0)
        return fail(error);
    return true;
}

bool TableOutput::close()
{
    if (file_ && failure_.empty())
        if (const int error = file_->commit(); error != 0)
            fail(error);
    file_.reset();
    descriptor_ = -1;
    return failure_.empty();
}

void TableOutput::abandon()
{
    file_.reset();
    descriptor_ = -1;
}

} // namespace qm::cli
