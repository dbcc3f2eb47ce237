#pragma once
// Numbers of the picture's text formats, written fast: a picture file of a
// million vertices holds some five million of them.
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <string_view>

namespace qm::picture {

// The longest text numberText writes.
inline constexpr std::size_t longestNumber = 32;

// `value` to a hundredth, without trailing zeros (20, 25.21, -0.5), at `at`;
// the end of what was written. Beyond what hundredths hold exactly, as
// to_chars writes it.
inline char* numberText(char* at, double value)
{
    char* const last = at + longestNumber;
    if (!(std::abs(value) < 9e15))
        return std::to_chars(at, last, value).ptr;
    if (const auto whole = static_cast<std::int64_t>(value); static_cast<double>(whole) == value)
        return std::to_chars(at, last, whole).ptr;
    // Rounded half away from zero, as llround does.
    const double scaled = value * 100;
    auto hundredths = static_cast<std::int64_t>(scaled);
    const double rest = scaled - static_cast<double>(hundredths);
    if (rest >= 0.5)
        ++hundredths;
    else if (rest <= -0.5)
        --hundredths;
    const std::int64_t size = hundredths < 0 ? -hundredths : hundredths;
    if (hundredths < 0)
        *at++ = '-';
    at = std::to_chars(at, last, size / 100).ptr;
    if (size % 100 == 0)
        return at;
    *at++ = '.';
    *at++ = static_cast<char>('0' + size % 100 / 10);
    if (size % 10 != 0)
        *at++ = static_cast<char>('0' + size % 10);
    return at;
}

// The same, appended to `out`.
inline void appendNumber(std::string& out, double value)
{
    char digits[longestNumber];
    out.append(digits, numberText(digits, value));
}

// One element's text, made in a buffer of its own and appended at once.
class ElementText {
public:
    void text(std::string_view part)
    {
        part.copy(end_, part.size());
        end_ += part.size();
    }
    void number(double value) { end_ = numberText(end_, value); }
    void whole(std::int64_t value) { end_ = std::to_chars(end_, end_ + longestNumber, value).ptr; }
    // `name` (with its blank before and its =" after), then the value and
    // its closing quote.
    void attribute(std::string_view name, double value)
    {
        text(name);
        number(value);
        *end_++ = '"';
    }
    // Appends the element to `out` and starts the next.
    void appendTo(std::string& out)
    {
        out.append(data_, static_cast<std::size_t>(end_ - data_));
        end_ = data_;
    }
    // Room left: an element takes a few hundred bytes at most.
    std::size_t room() const { return sizeof data_ - static_cast<std::size_t>(end_ - data_); }

private:
    char data_[1024];
    char* end_ = data_;
};

} // namespace qm::picture
