#pragma once
#include "graph.h"

#include <cstdint>
#include <istream>
#include <optional>
#include <string>

namespace qm {

// Reads a library file the way a formatted text stream would: tokens split by
// white space, integers as an optional sign and decimal digits (signed 32-bit),
// names as runs of non-blank characters. Like a stream, the first read that
// fails leaves the reader failed, and every later read fails too. Tracks the
// byte offset so that an entry's position can be stored and sought later.
class TokenReader {
public:
    explicit TokenReader(std::istream& in, std::int64_t startOffset = 0);

    std::optional<i32> readInt();
    // The whole next token, cut to its first maxLength characters.
    std::optional<std::string> readName(std::size_t maxLength);
    // Reads characters up to and including the next `c`; false at the end.
    bool skipPast(char c);
    // Skips the UTF-8 byte order mark some editors write before the first
    // token. Bytes that begin like the mark but are none leave the reader
    // failed, as reading an integer there would.
    void skipByteOrderMark();

    std::int64_t offset() const { return offset_; }

private:
    int peek();
    void advance();
    bool skipBlanks();
    static bool isBlank(int c);

    std::streambuf* buffer_;
    std::int64_t offset_;
    bool failed_ = false;
    bool inputEnded_ = false; // the buffer reported a read error

};

} // namespace qm
