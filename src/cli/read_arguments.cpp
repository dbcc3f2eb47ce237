#include "read_arguments.h"

#include "arguments.h"

namespace qm::cli {

GraphFormat formatArgument(const std::string& option, const std::string& name, bool writing)
{
    const auto format = formatNamed(name);
    if (!format || (*format == GraphFormat::Dot && !writing))
        throw CLI::ValidationError(option + " must be drg, graph6, sparse6" + (writing ? ", edges or dot" : " or edges")
                                   + ", not " + name);
    return *format;
}

int baseArgument(const std::string& option, const std::string& text)
{
    if (text != "0" && text != "1")
        throw CLI::ValidationError(option + " must be 0 or 1, not " + text);
    return text[0] - '0';
}

ReadOptions ReadArguments::read() const
{
    ReadOptions options;
    if (!from.empty())
        options.format = formatArgument("--from", from, false);
    options.base = baseArgument("--base", base);
    return options;
}

void addReadArguments(CLI::App& command, ReadArguments& arguments, const std::string& what)
{
    command.add_option("--from", arguments.from,
                       "read " + what + " as drg (a library), graph6, sparse6 or edges (an edge list); without it "
                       "the extension decides (.drg, .g6, .s6, .txt or .el), else the content")
        ->type_name("FORMAT");
    command.add_option("--base", arguments.base, "the first vertex number of an edge list: 0 or 1 (the default)")
        ->type_name("0|1");
}

unsigned jobsArgument(const std::string& text)
{
    if (text.empty())
        return 0;
    const auto jobs = parseNumber(text);
    if (!jobs || *jobs < 1 || *jobs > 4096)
        throw CLI::ValidationError("--jobs needs a number of threads from 1 to 4096");
    return static_cast<unsigned>(*jobs);
}

} // namespace qm::cli
