#include "token_reader.h"

#include <cstring>
#include <ios>
#include <limits>

namespace qm {

namespace {

// Large enough that the file buffer reads straight into the block.
constexpr std::streamsize blockSize = std::streamsize{1} << 17;

} // namespace

TokenReader::TokenReader(std::istream& in, std::int64_t startOffset, Buffering buffering)
    : buffer_(in.rdbuf()), windowOffset_(startOffset), failed_(!in.good() || buffer_ == nullptr)
{
    if (buffering == Buffering::ReadAhead)
        block_ = std::make_unique<char[]>(static_cast<std::size_t>(blockSize));
}

int TokenReader::refill()
{
    if (inputEnded_)
        return end;
    try {
        if (!block_)
            return buffer_->sgetc();
        windowOffset_ += end_ - windowStart_;
        const std::streamsize got = buffer_->sgetn(block_.get(), blockSize);
        windowStart_ = next_ = end_ = block_.get();
        if (got <= 0) {
            inputEnded_ = true;
            return end;
        }
        end_ += got;
        return static_cast<unsigned char>(*next_);
    } catch (const std::ios_base::failure&) {
        // A file buffer throws on a read error (a folder opened as a file):
        // the input ends there, like at the end of the file.
        inputEnded_ = true;
        return end;
    }
}

void TokenReader::advance()
{
    if (next_ != end_) {
        ++next_;
    } else {
        buffer_->sbumpc();
        ++windowOffset_;
    }
}

bool TokenReader::skipBlanks()
{
    int c = peek();
    while (c != end && isBlank(c)) {
        advance();
        c = peek();
    }
    return c != end;
}

std::optional<i32> TokenReader::readInt()
{
    if (failed_ || !skipBlanks()) {
        failed_ = true;
        return std::nullopt;
    }
    return end_ - next_ > maxQuickDigits + 1 ? readIntInBlock() : readIntByCharacter();
}

std::optional<i32> TokenReader::failInt()
{
    failed_ = true;
    return std::nullopt;
}

// The token ends inside the block read ahead unless it has more than
// maxQuickDigits digits: parsed there in registers, or else handed on whole.
// Up to seven digits, the most a vertex of a big graph has, are found and
// added up eight bytes at a time.
std::optional<i32> TokenReader::readIntInBlock()
{
    const char* p = next_;
    const bool negative = *p == '-';
    if (*p == '+' || *p == '-')
        ++p;
    const char* const digits = p;
    std::int64_t value = 0;
    // Eight bytes from p lie in the block: it holds maxQuickDigits + 2 from next_.
    std::uint32_t quick = 0;
    if (const int count = quickDigits(p, quick); count > 0) {
        value = quick;
        p += count;
    }
    while (p - digits < maxQuickDigits && static_cast<unsigned>(*p - '0') < 10) {
        value = value * 10 + (*p - '0');
        ++p;
    }
    if (static_cast<unsigned>(*p - '0') < 10)
        return readIntByCharacter();
    next_ = p;
    if (negative)
        value = -value;
    if (p == digits || value > std::numeric_limits<i32>::max() || value < std::numeric_limits<i32>::min())
        return failInt();
    return static_cast<i32>(value);
}

std::optional<i32> TokenReader::readIntByCharacter()
{
    bool negative = false;
    int c = peek();
    if (c == '+' || c == '-') {
        negative = c == '-';
        advance();
        c = peek();
    }
    std::int64_t value = 0;
    bool anyDigit = false;
    bool overflow = false;
    constexpr std::int64_t limit = std::int64_t{std::numeric_limits<i32>::max()} + 1;
    while (c >= '0' && c <= '9') {
        anyDigit = true;
        if (!overflow) {
            value = value * 10 + (c - '0');
            overflow = value > limit;
        }
        advance();
        c = peek();
    }
    if (negative)
        value = -value;
    if (!anyDigit || overflow || value > std::numeric_limits<i32>::max()
        || value < std::numeric_limits<i32>::min())
        return failInt();
    return static_cast<i32>(value);
}

std::optional<std::string> TokenReader::readName(std::size_t maxLength)
{
    if (failed_ || !skipBlanks()) {
        failed_ = true;
        return std::nullopt;
    }
    std::string name;
    for (int c = peek(); c != end && !isBlank(c); c = peek()) {
        if (name.size() < maxLength)
            name.push_back(static_cast<char>(c));
        advance();
    }
    return name;
}

bool TokenReader::skipPast(char wanted)
{
    if (failed_)
        return false;
    for (int c = peek(); c != end; c = peek()) {
        if (next_ != end_) {
            // Read ahead: find it in the block at once.
            const void* found = std::memchr(next_, wanted, static_cast<std::size_t>(end_ - next_));
            next_ = found != nullptr ? static_cast<const char*>(found) + 1 : end_;
            if (found != nullptr)
                return true;
            continue;
        }
        advance();
        if (c == static_cast<unsigned char>(wanted))
            return true;
    }
    failed_ = true;
    return false;
}

void TokenReader::skipByteOrderMark()
{
    static constexpr int mark[] = {0xEF, 0xBB, 0xBF};
    if (failed_ || peek() != mark[0])
        return;
    for (int expected : mark) {
        if (peek() != expected) {
            failed_ = true;
            return;
        }
        advance();
    }
}

} // namespace qm
