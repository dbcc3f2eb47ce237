#pragma once
#include "graph.h"

#include <cstdint>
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

} // namespace qm
