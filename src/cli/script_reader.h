#pragma once
#include "arguments.h"

#include <string>
#include <string_view>
#include <variant>

namespace qm::cli {

// The actions of a session script, one per line.
struct OpenAction {
    int slot = 0;
    std::string library;
};
struct ChooseAction {
    int slot = 0;
    i32 entry = 0;
};
struct RootAction {
    int slot = 0;
    i32 root = 0;
};
struct ClearAction {
    int slot = 0;
};
struct ReportAction {
    std::string file;
};
struct CompareAction {
    bool reverse = false;
    bool overwrite = false;
};
struct CountAction {
    bool reverse = false;
};
// A blank line or a comment.
struct NoAction {};
// An unknown action, or an action with the wrong arguments: the line reads
// as words, but no action the window has.
struct BadAction {
    std::string problem;
};

using ScriptLine = std::variant<UsageError, BadAction, NoAction, OpenAction, ChooseAction, RootAction, ClearAction,
                                ReportAction, CompareAction, CountAction>;

// One line of a script, without its line end (a CR left before it is
// ignored), or what is wrong with it: UsageError when it does not split
// into words (a quote left open), holds a NUL byte, or gives a path with a
// control character in it; BadAction when its words are no action. Words
// are separated by blanks and tabs; a word that starts with a double quote
// runs to the next double quote, blanks included. A line whose first word
// starts with # is a comment.
ScriptLine parseScriptLine(std::string_view line);

} // namespace qm::cli
