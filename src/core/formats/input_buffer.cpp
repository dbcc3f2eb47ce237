#include "input_buffer.h"

#include <algorithm>
#include <cstring>
#include <ios>

namespace qm {

InputBuffer::InputBuffer(std::istream& source, std::size_t blockSize)
    : source_(source.good() ? source.rdbuf() : nullptr), block_(new char[std::max<std::size_t>(blockSize, 1)]),
      blockSize_(std::max<std::size_t>(blockSize, 1))
{
    setg(block_.get(), block_.get(), block_.get());
    counted_ = block_.get();
    refill();
}

bool InputBuffer::refill()
{
    std::streamsize got = 0;
    if (!ended_ && source_ != nullptr) {
        try {
            got = source_->sgetn(block_.get(), static_cast<std::streamsize>(blockSize_));
        } catch (const std::ios_base::failure&) {
            got = 0;
        }
    }
    if (got <= 0) {
        ended_ = true;
        setg(block_.get(), block_.get(), block_.get());
        counted_ = block_.get();
        return false;
    }
    setg(block_.get(), block_.get(), block_.get() + got);
    counted_ = block_.get();
    return true;
}

InputBuffer::int_type InputBuffer::underflow()
{
    if (gptr() < egptr())
        return traits_type::to_int_type(*gptr());
    lines_ += std::count(counted_, static_cast<const char*>(egptr()), '\n');
    if (!refill())
        return traits_type::eof();
    return traits_type::to_int_type(*gptr());
}

std::int64_t InputBuffer::lineOfNextByte()
{
    lines_ += std::count(counted_, static_cast<const char*>(gptr()), '\n');
    counted_ = gptr();
    return lines_ + 1;
}

std::optional<std::string_view> InputBuffer::nextLine()
{
    longLine_.clear();
    bool any = false;
    for (;;) {
        const char* from = gptr();
        const auto left = static_cast<std::size_t>(egptr() - from);
        if (const char* end = static_cast<const char*>(std::memchr(from, '\n', left))) {
            gbump(static_cast<int>(end + 1 - from));
            counted_ = gptr();
            ++lines_;
            std::string_view line;
            if (longLine_.empty() && !any) {
                line = std::string_view(from, static_cast<std::size_t>(end - from));
            } else {
                longLine_.append(from, end);
                line = longLine_;
            }
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            return line;
        }
        if (left > 0) {
            longLine_.append(from, left);
            any = true;
        }
        if (!refill()) {
            if (!any)
                return std::nullopt;
            ++lines_;
            std::string_view line = longLine_;
            if (line.ends_with('\r'))
                line.remove_suffix(1);
            return line;
        }
    }
}

} // namespace qm
