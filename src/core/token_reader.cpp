#include "token_reader.h"

#include <ios>
#include <limits>

namespace qm {

TokenReader::TokenReader(std::istream& in, std::int64_t startOffset)
    : buffer_(in.rdbuf()), offset_(startOffset), failed_(!in.good() || buffer_ == nullptr)
{
}

bool TokenReader::isBlank(int c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
}

int TokenReader::peek()
{
    if (inputEnded_)
        return std::char_traits<char>::eof();
    try {
        return buffer_->sgetc();
    } catch (const std::ios_base::failure&) {
        // A file buffer throws on a read error (a folder opened as a file):
        // the input ends there, like at the end of the file.
        inputEnded_ = true;
        return std::char_traits<char>::eof();
    }
}

void TokenReader::advance()
{
    buffer_->sbumpc();
    ++offset_;
}

bool TokenReader::skipBlanks()
{
    int c = peek();
    while (c != std::char_traits<char>::eof() && isBlank(c)) {
        advance();
        c = peek();
    }
    return c != std::char_traits<char>::eof();
}

std::optional<i32> TokenReader::readInt()
{
    if (failed_ || !skipBlanks()) {
        failed_ = true;
        return std::nullopt;
    }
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
        || value < std::numeric_limits<i32>::min()) {
        failed_ = true;
        return std::nullopt;
    }
    return static_cast<i32>(value);
}

std::optional<std::string> TokenReader::readName(std::size_t maxLength)
{
    if (failed_ || !skipBlanks()) {
        failed_ = true;
        return std::nullopt;
    }
    std::string name;
    for (int c = peek(); c != std::char_traits<char>::eof() && !isBlank(c); c = peek()) {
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
    for (int c = peek(); c != std::char_traits<char>::eof(); c = peek()) {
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
