#pragma once
#include "graph.h"

#include <cstdint>
#include <cstring>
#include <istream>
#include <memory>
#include <optional>
#include <string>

namespace qm {

// Reads a library file the way a formatted text stream would: tokens split by
// white space, integers as an optional sign and decimal digits (signed 32-bit),
// names as runs of non-blank characters. Like a stream, the first read that
// fails leaves the reader failed, and every later read fails too. Tracks the
// byte offset so that an entry's position can be stored and sought later.
//
// By default the reader takes from the stream exactly the characters it has
// read, so the stream can be handed on where a token ended. A reader that
// reads ahead takes the stream in large blocks instead and parses most
// integers there without a call per character; the stream then stands
// beyond offset() and is of no further use to anybody else.
class TokenReader {
public:
    enum class Buffering { Exact, ReadAhead };

    explicit TokenReader(std::istream& in, std::int64_t startOffset = 0, Buffering buffering = Buffering::Exact);

    std::optional<i32> readInt();
    // Integers as readInt() reads them, one after the other, each handed to
    // `take` until it returns false (the integer it was handed is read all
    // the same) or no integer can be read, which leaves the reader failed as
    // readInt() would. Those inside the block read ahead are read without a
    // call each: the lists of a big graph.
    template <class Take>
    void readInts(Take&& take);
    // The whole next token, cut to its first maxLength characters.
    std::optional<std::string> readName(std::size_t maxLength);
    // Reads characters up to and including the next `c`; false at the end.
    bool skipPast(char c);
    // Skips the UTF-8 byte order mark some editors write before the first
    // token. Bytes that begin like the mark but are none leave the reader
    // failed, as reading an integer there would.
    void skipByteOrderMark();

    std::int64_t offset() const { return windowOffset_ + (next_ - windowStart_); }

private:
    static constexpr int end = std::char_traits<char>::eof();

    // The characters read ahead and not yet taken lie in [next_, end_); the
    // exact reader has none and asks the stream for every one.
    int peek() { return next_ != end_ ? static_cast<unsigned char>(*next_) : refill(); }
    void advance();
    int refill();
    // Integers: readInt skips the blanks and takes one of these.
    static constexpr std::ptrdiff_t maxQuickDigits = 11;
    std::optional<i32> readIntInBlock();
    // How many digits stand at p, of which eight bytes can be read, and
    // their value: up to seven digits (the most a vertex of a big graph has)
    // found and added up eight bytes at a time; 0 for none and for eight or
    // more, which are left to the digit by digit loop.
    static int quickDigits(const char* p, std::uint32_t& value)
    {
        std::uint64_t bytes = 0;
        std::memcpy(&bytes, p, sizeof bytes);
        // Each byte less '0' (the first byte lowest); a digit is below 10,
        // and adding 0x76 sets the high bit of any other byte that has it
        // clear.
        const std::uint64_t less = bytes ^ 0x3030303030303030ULL;
        const std::uint64_t others = ((less + 0x7676767676767676ULL) | less) & 0x8080808080808080ULL;
        if (others == 0 || (others & 0xffULL) != 0)
            return 0;
        const int count = __builtin_ctzll(others) / 8;
        // The digits moved up to the top bytes, zeros before them, then
        // added up in pairs, fours and eights.
        std::uint64_t v = less << (8 * (8 - count));
        v = v * 10 + (v >> 8);
        v = (((v & 0x000000FF000000FFULL) * (100 + (1000000ULL << 32)))
             + (((v >> 16) & 0x000000FF000000FFULL) * (1 + (10000ULL << 32))))
            >> 32;
        value = static_cast<std::uint32_t>(v);
        return count;
    }
    std::optional<i32> readIntByCharacter();
    std::optional<i32> failInt();
    bool skipBlanks();
    static bool isBlank(int c)
    {
        return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' || c == '\r';
    }

    std::streambuf* buffer_;
    std::unique_ptr<char[]> block_; // only when reading ahead
    const char* windowStart_ = nullptr;
    const char* next_ = nullptr;
    const char* end_ = nullptr;
    std::int64_t windowOffset_; // the offset of windowStart_
    bool failed_ = false;
    bool inputEnded_ = false; // the end of the input, or a read error
};

template <class Take>
void TokenReader::readInts(Take&& take)
{
    for (;;) {
        while (next_ != end_ && isBlank(static_cast<unsigned char>(*next_)))
            ++next_;
        std::optional<i32> value;
        if (!failed_ && end_ - next_ > maxQuickDigits + 1) {
            // Most are a few digits without a sign.
            std::uint32_t digits = 0;
            if (const int count = quickDigits(next_, digits); count > 0) {
                next_ += count;
                if (!take(static_cast<i32>(digits)))
                    return;
                continue;
            }
            value = readIntInBlock();
        } else {
            value = readInt();
        }
        if (!value || !take(*value))
            return;
    }
}

} // namespace qm
