#pragma once
#include <charconv>
#include <cstdint>
#include <string>

namespace qm {

// Appends the decimal digits of `value`; the writers lay out their lines
// with it.
inline void appendNumber(std::string& out, std::int64_t value)
{
    char digits[24];
    out.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

} // namespace qm
