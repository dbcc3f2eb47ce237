#pragma once
#include <cstdint>
#include <istream>
#include <memory>
#include <optional>
#include <streambuf>
#include <string>
#include <string_view>

namespace qm {

// A stream read in large blocks, once from start to end, by lines or as a
// stream buffer (a token reader reads a library through it), counting line
// ends on the way. The first block is read on construction, so a reader can
// look at the start of the input before deciding how to read it. A read
// error ends the input, as the end of the file would.
class InputBuffer : public std::streambuf {
public:
    explicit InputBuffer(std::istream& source, std::size_t blockSize = std::size_t{1} << 20);

    // What has been read and not yet taken: at first the input's first block.
    std::string_view unread() const { return {gptr(), static_cast<std::size_t>(egptr() - gptr())}; }

    // The next line without its line end (LF, or CR LF), valid until the next
    // call; none once the input has ended.
    std::optional<std::string_view> nextLine();
    // The number of the line nextLine() gave last (1 for the first).
    std::int64_t lineNumber() const { return lines_; }

    // For reading as a stream buffer: the line that the next byte stands on.
    std::int64_t lineOfNextByte();

protected:
    int_type underflow() override;

private:
    // Reads the next block; false at the end of the input.
    bool refill();

    std::streambuf* source_;
    // Not set beforehand: a small file touches only the pages it fills.
    std::unique_ptr<char[]> block_;
    std::size_t blockSize_;
    std::string longLine_;      // a line that runs over the end of a block
    const char* counted_ = nullptr; // line ends before this are counted in lines_
    std::int64_t lines_ = 0;
    bool ended_ = false;
};

} // namespace qm
