#include "help_formatter.h"

#include <cctype>
#include <sstream>

namespace qm::cli {

namespace {

constexpr std::size_t pageWidth = 79;
// Where the descriptions of options and arguments begin.
constexpr std::size_t descriptionColumn = 24;

// Options as listed: not the positionals, not the hidden ones.
std::vector<const CLI::Option*> visibleOptions(const CLI::App* app, bool positional)
{
    return app->get_options([positional](const CLI::Option* option) {
        return !option->get_group().empty() && option->get_positional() == positional;
    });
}

std::vector<const CLI::App*> namedCommands(const CLI::App* app)
{
    return app->get_subcommands([](const CLI::App* command) { return !command->get_name().empty(); });
}

// "  NAME" and the description at the description column, or on the next
// line when NAME reaches it.
std::string tagged(const std::string& tag, const std::string& description)
{
    std::string line = "  " + tag;
    if (description.empty())
        return line + "\n";
    if (line.size() + 2 > descriptionColumn)
        line += "\n" + std::string(descriptionColumn, ' ');
    else
        line.append(descriptionColumn - line.size(), ' ');
    return line + wrapText(description, descriptionColumn, pageWidth - descriptionColumn) + "\n";
}

std::string indented(const std::string& text, std::size_t blanks)
{
    std::string result;
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);)
        result += (line.empty() ? "" : std::string(blanks, ' ') + line) + "\n";
    return result;
}

// A command's line of the list as a sentence of its page.
std::string sentence(std::string text)
{
    text[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(text[0])));
    if (!text.ends_with('.'))
        text += '.';
    return text;
}

} // namespace

std::string wrapText(const std::string& text, std::size_t indent, std::size_t width)
{
    std::string result;
    std::istringstream paragraphs(text);
    bool first = true;
    for (std::string paragraph; std::getline(paragraphs, paragraph); first = false) {
        if (!first)
            result += "\n" + std::string(paragraph.empty() ? 0 : indent, ' ');
        if (paragraph.starts_with(' ')) {
            result += paragraph;
            continue;
        }
        std::istringstream words(paragraph);
        std::size_t column = 0;
        for (std::string word; words >> word;) {
            if (column > 0 && column + 1 + word.size() > width) {
                result += "\n" + std::string(indent, ' ');
                column = 0;
            } else if (column > 0) {
                result += ' ';
                ++column;
            }
            result += word;
            column += word.size();
        }
    }
    return result;
}

std::string HelpFormatter::make_usage(const CLI::App* app, std::string name) const
{
    std::string usage = "Usage: " + name;
    if (!namedCommands(app).empty())
        usage += " COMMAND [ARGUMENT]...";
    else if (visibleOptions(app, false).size() > 1) // more than --help
        usage += " [OPTION]...";
    for (const CLI::Option* argument : visibleOptions(app, true))
        usage += " " + argument->get_name() + (argument->get_items_expected_max() > 1 ? "..." : "");
    return usage + "\n";
}

std::string HelpFormatter::make_option(const CLI::Option* option, bool positional) const
{
    std::string tag;
    if (positional) {
        tag = option->get_name();
    } else {
        for (const std::string& name : option->get_snames())
            tag += "-" + name + ", ";
        for (const std::string& name : option->get_lnames())
            tag += "--" + name + ", ";
        tag.resize(tag.size() - 2);
        if (!option->get_type_name().empty())
            tag += "=" + option->get_type_name();
    }
    return tagged(tag, option->get_description());
}

std::string HelpFormatter::make_subcommand(const CLI::App* command) const
{
    return tagged(command->get_name(), command->get_description());
}

std::string HelpFormatter::make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const
{
    if (mode == CLI::AppFormatMode::Sub)
        return make_expanded(app);
    std::string page = make_usage(app, name);
    if (!app->get_description().empty())
        page += wrapText(sentence(app->get_description()), 0, pageWidth) + "\n";
    const auto arguments = visibleOptions(app, true);
    if (!arguments.empty()) {
        page += "\nArguments:\n";
        for (const CLI::Option* argument : arguments)
            page += make_option(argument, true);
    }
    page += "\nOptions:\n";
    for (const CLI::Option* option : visibleOptions(app, false))
        page += make_option(option, false);
    const auto commands = namedCommands(app);
    if (!commands.empty()) {
        page += "\nCommands:\n";
        for (const CLI::App* command : commands)
            page += make_subcommand(command);
    }
    if (!app->get_footer().empty())
        page += "\n" + wrapText(app->get_footer(), 0, pageWidth) + "\n";
    if (mode == CLI::AppFormatMode::All && !commands.empty()) {
        page += "\n*Commands*\n";
        for (const CLI::App* command : commands)
            page += "\n" + make_expanded(command);
    }
    return page;
}

// A command's page without its headings, indented below "NAME:".
std::string HelpFormatter::make_expanded(const CLI::App* command) const
{
    const std::string name = command->get_parent() != nullptr
                                 ? command->get_parent()->get_name() + " " + command->get_name()
                                 : command->get_name();
    std::string page = make_usage(command, name) + "\n";
    if (!command->get_description().empty())
        page += wrapText(sentence(command->get_description()), 0, pageWidth) + "\n\n";
    for (const bool positional : {true, false})
        for (const CLI::Option* option : visibleOptions(command, positional))
            if (option != command->get_help_ptr())
                page += make_option(option, positional);
    if (!command->get_footer().empty())
        page += "\n" + wrapText(command->get_footer(), 0, pageWidth) + "\n";
    return command->get_name() + ":\n" + indented(page, 2);
}

} // namespace qm::cli
