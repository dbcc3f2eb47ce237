/*
 * Turns text into numbers strictly: a list is cut at commas and each piece goes through the
 * single-number parser, so one bad piece rejects the whole list.
 */
#include "arguments.h"

#include <charconv>

namespace qm::cli {

std::optional<i32> parseNumber(std::string_view text)
{
    i32 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Overflow sets error, and "12x" stops end at the x; a leading minus passes, a plus or space
    // does not.
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

std::optional<std::vector<i32>> parseNumberList(std::string_view text)
{
    std::vector<i32> numbers;
    for (;;) {
        const auto comma = text.find(',');
        const auto number = parseNumber(text.substr(0, comma));
        if (!number)
            return std::nullopt;
        numbers.push_back(*number);
        if (comma == std::string_view::npos)
            return numbers;
        // After "3," this leaves empty text, which the next pass rejects.
        text.remove_prefix(comma + 1);
    }
}

} // namespace qm::cli
