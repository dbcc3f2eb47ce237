#include "arguments.h"

#include <charconv>

namespace qm::cli {

std::optional<i32> parseNumber(std::string_view text)
{
    i32 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || error != std::errc{} || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

namespace {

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
        text.remove_prefix(comma + 1);
    }
}

Command parseCompare(const std::vector<std::string>& args)
{
    CompareCommand command;
    std::vector<std::string> positional;
    bool optionsEnded = false;
    for (std::size_t k = 1; k < args.size(); ++k) {
        std::string arg = args[k];
        if (optionsEnded || arg.size() < 2 || arg[0] != '-') {
            positional.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string> value;
        if (const auto equals = arg.find('='); equals != std::string::npos) {
            value = arg.substr(equals + 1);
            arg.resize(equals);
        }
        const auto takeValue = [&]() -> std::optional<std::string> {
            if (value)
                return value;
            if (k + 1 < args.size())
                return args[++k];
            return std::nullopt;
        };
        if (arg == "--reverse" || arg == "--overwrite") {
            if (value)
                return UsageError{arg + " takes no value"};
            (arg == "--reverse" ? command.reverse : command.overwrite) = true;
        } else if (arg == "--root1" || arg == "--root2") {
            const auto text = takeValue();
            const auto roots = text ? parseNumberList(*text) : std::nullopt;
            if (!roots)
                return UsageError{arg + " needs a list of vertex numbers such as 3 or 2,5"};
            auto& list = command.roots[arg == "--root1" ? 0 : 1];
            list.insert(list.end(), roots->begin(), roots->end());
        } else if (arg == "--report") {
            command.report = takeValue();
            if (!command.report || command.report->empty())
                return UsageError{"--report needs a file name"};
        } else {
            return UsageError{"unknown option " + arg};
        }
    }
    if (positional.size() != 4)
        return UsageError{args[0] + " needs LIBRARY1 ENTRY1 LIBRARY2 ENTRY2"};
    for (int slot = 0; slot < 2; ++slot) {
        command.library[slot] = positional[static_cast<std::size_t>(2 * slot)];
        const auto entry = parseNumber(positional[static_cast<std::size_t>(2 * slot + 1)]);
        if (!entry)
            return UsageError{"the entry number " + positional[static_cast<std::size_t>(2 * slot + 1)]
                              + " is not a number"};
        command.entry[slot] = *entry;
    }
    return command;
}

} // namespace

Command parseArguments(const std::vector<std::string>& args)
{
    for (const auto& arg : args) {
        if (arg == "--")
            break;
        if (arg == "--help" || arg == "-h")
            return HelpCommand{};
    }
    if (args.empty())
        return UsageError{"no command given"};
    if (args[0] == "list") {
        if (args.size() != 2)
            return UsageError{"list needs exactly one LIBRARY"};
        return ListCommand{args[1], {}};
    }
    if (args[0] == "compare")
        return parseCompare(args);
    if (args[0] == "session") {
        if (args.size() != 2)
            return UsageError{"session needs exactly one SCRIPT"};
        return SessionCommand{args[1]};
    }
    if (args[0] == "count") {
        Command parsed = parseCompare(args);
        const auto* pair = std::get_if<CompareCommand>(&parsed);
        if (pair == nullptr)
            return parsed;
        if (pair->report || pair->overwrite)
            return UsageError{"count writes no report (--report and --overwrite are for compare)"};
        return CountCommand{*pair};
    }
    return UsageError{"unknown command " + args[0]};
}

} // namespace qm::cli
