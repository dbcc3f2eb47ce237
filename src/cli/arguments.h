#pragma once
#include "commands/convert.h"
#include "core/formats/format.h"
#include "core/graph.h"

#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace qm::cli {

struct UsageError {
    std::string problem;
};

struct ListCommand {
    std::string library;
    ReadOptions read;
};

struct CompareCommand {
    std::string library[2];
    i32 entry[2] = {0, 0};
    std::vector<i32> roots[2];
    bool reverse = false;
    std::optional<std::string> report;
    bool overwrite = false;
};

struct SessionCommand {
    std::string script; // "-": standard input
};

// The arguments of compare but for the report, which count does not write.
struct CountCommand {
    CompareCommand pair;
};

// Graphs from every input written as one library or file.
struct ConvertCommand {
    ConvertRequest request;
};

struct HelpCommand {};

using Command =
    std::variant<UsageError, HelpCommand, ListCommand, CompareCommand, SessionCommand, CountCommand, ConvertCommand>;

// The command a batch invocation asks for, or what is wrong with it.
Command parseArguments(const std::vector<std::string>& args);

// A whole decimal number, nothing before or after it.
std::optional<i32> parseNumber(std::string_view text);

} // namespace qm::cli
