#include "script_reader.h"

#include "core/shown_word.h"

#include <algorithm>
#include <iterator>
#include <optional>
#include <vector>

namespace qm::cli {

namespace {

using Words = std::vector<std::string>;

constexpr std::string_view blanks = " \t";

std::variant<UsageError, Words> splitWords(std::string_view line)
{
    Words words;
    for (std::size_t k = line.find_first_not_of(blanks); k != std::string_view::npos;
         k = line.find_first_not_of(blanks, k)) {
        if (line[k] != '"') {
            const std::size_t end = std::min(line.find_first_of(blanks, k), line.size());
            words.emplace_back(line.substr(k, end - k));
            k = end;
            continue;
        }
        const std::size_t close = line.find('"', k + 1);
        if (close == std::string_view::npos)
            return UsageError{"a quoted word has no closing quote"};
        if (close + 1 < line.size() && blanks.find(line[close + 1]) == std::string_view::npos)
            return UsageError{"a closing quote must end its word"};
        words.emplace_back(line.substr(k + 1, close - k - 1));
        k = close + 1;
    }
    return words;
}

std::optional<int> parseSlot(const std::string& word)
{
    if (word == "1" || word == "2")
        return word[0] - '0';
    return std::nullopt;
}

ScriptLine parseCompareAction(const Words& words)
{
    CompareAction compare;
    for (std::size_t k = 1; k < words.size(); ++k) {
        if (words[k] == "--reverse")
            compare.reverse = true;
        else if (words[k] == "--overwrite")
            compare.overwrite = true;
        else
            return BadAction{"compare takes only --reverse and --overwrite, not " + shownWord(words[k], false)};
    }
    return compare;
}

ScriptLine parseCountAction(const Words& words)
{
    CountAction count;
    for (std::size_t k = 1; k < words.size(); ++k) {
        if (words[k] != "--reverse")
            return BadAction{"count takes only --reverse, not " + shownWord(words[k], false)};
        count.reverse = true;
    }
    return count;
}

// A control character in a path is a damaged script (a stray CR, bytes of a
// binary file), never a name somebody typed.
std::optional<UsageError> pathProblem(const std::string& word)
{
    const auto control = std::ranges::find_if(word, [](char c) {
        const auto byte = static_cast<unsigned char>(c);
        return byte < 0x20 || byte == 0x7F;
    });
    if (control == word.end())
        return std::nullopt;
    constexpr char hex[] = "0123456789ABCDEF";
    const auto byte = static_cast<unsigned char>(*control);
    return UsageError{"the path " + word.substr(0, static_cast<std::size_t>(control - word.begin()))
                      + "... holds the control character 0x" + hex[byte >> 4] + hex[byte & 0xF]};
}

struct Usage {
    std::string_view action;
    std::size_t words;
    std::string_view arguments;
};

constexpr Usage usages[] = {
    {"open", 3, "SLOT LIBRARY"}, {"choose", 3, "SLOT ENTRY"}, {"root", 3, "SLOT R"},
    {"clear", 2, "SLOT"},        {"report", 2, "FILE"},
};

ScriptLine parseWords(const Words& words)
{
    const std::string& action = words[0];
    if (action == "compare")
        return parseCompareAction(words);
    if (action == "count")
        return parseCountAction(words);
    const auto usage = std::ranges::find(usages, action, &Usage::action);
    if (usage == std::end(usages))
        return BadAction{"unknown action " + shownWord(action, false)};
    const auto empty = [](const std::string& word) { return word.empty(); };
    if (words.size() != usage->words || std::ranges::any_of(words, empty))
        return BadAction{action + " needs " + std::string(usage->arguments)};
    if (action == "report") {
        if (auto problem = pathProblem(words[1]))
            return *problem;
        return ReportAction{words[1]};
    }

    const auto slot = parseSlot(words[1]);
    if (!slot)
        return BadAction{"the slot must be 1 or 2, not " + shownWord(words[1], false)};
    if (action == "open") {
        if (auto problem = pathProblem(words[2]))
            return *problem;
        return OpenAction{*slot, words[2]};
    }
    if (action == "clear")
        return ClearAction{*slot};
    const auto number = parseNumber(words[2]);
    if (!number)
        return BadAction{"the " + std::string(action == "choose" ? "entry " : "root ") + shownWord(words[2], false)
                         + " is not a number"};
    if (action == "choose")
        return ChooseAction{*slot, *number};
    return RootAction{*slot, *number};
}

} // namespace

ScriptLine parseScriptLine(std::string_view line)
{
    // Everything after a NUL would be lost on the way to the system.
    if (line.find('\0') != std::string_view::npos)
        return UsageError{"the line holds a NUL byte"};
    if (line.ends_with('\r'))
        line.remove_suffix(1);
    const std::size_t first = line.find_first_not_of(blanks);
    if (first == std::string_view::npos || line[first] == '#')
        return NoAction{};
    auto words = splitWords(line);
    if (const auto* problem = std::get_if<UsageError>(&words))
        return *problem;
    return parseWords(std::get<Words>(words));
}

} // namespace qm::cli
