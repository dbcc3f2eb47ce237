#pragma once
#include <CLI/CLI.hpp>

#include <string>

namespace qm::cli {

// The help pages in the layout of GNU tools: the usage line first, text
// wrapped to 79 columns, each option or argument with its description at a
// hanging indent. A footer line that starts with a blank is kept as written.
//
// The page of every command at once (the program's help in
// CLI::AppFormatMode::All) is made for help2man: after the program's own
// page comes a "*Commands*" line, then each command's page indented below a
// "NAME:" line, which help2man turns into a COMMANDS section with a
// sub-section per command.
class HelpFormatter : public CLI::Formatter {
public:
    std::string make_help(const CLI::App* app, std::string name, CLI::AppFormatMode mode) const override;
    std::string make_expanded(const CLI::App* command) const override;
    std::string make_usage(const CLI::App* app, std::string name) const override;
    std::string make_option(const CLI::Option* option, bool positional) const override;
    std::string make_subcommand(const CLI::App* command) const override;
};

// `text` broken into lines of at most `width` columns (longer words stay
// whole), each line but the first indented by `indent` blanks; a newline in
// `text` starts a new line, and a line that starts with a blank is kept as
// it is.
std::string wrapText(const std::string& text, std::size_t indent, std::size_t width);

} // namespace qm::cli
