#include "core/shown_word.h"

#include <algorithm>

namespace qm {

namespace {

constexpr std::size_t codesShown = 32;

bool printable(char c) { return c >= 0x20 && c < 0x7F; }

} // namespace

std::string shownWord(std::string_view word, bool quoted)
{
    if (std::all_of(word.begin(), word.end(), printable))
        return quoted ? "'" + std::string(word) + "'" : std::string(word);
    std::string shown = "the word of byte codes";
    for (std::size_t k = 0; k < std::min(word.size(), codesShown); ++k)
        shown += ' ' + std::to_string(static_cast<unsigned char>(word[k]));
    if (word.size() > codesShown)
        shown += " ... (" + std::to_string(word.size()) + " bytes)";
    return shown;
}

} // namespace qm
