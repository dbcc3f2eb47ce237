#include "batch_command.h"

#include "batch_interface.h"
#include "help_formatter.h"
#include "subcommand.h"
#include "version_text.h"

#include <cctype>
#include <regex>

namespace qm::cli {

namespace {

// The program's parser, without its subcommands.
std::unique_ptr<CLI::App> programParser()
{
    auto app = std::make_unique<CLI::App>(
        "Find every embedding of one rooted tree in another, as the Quillmore window does, without a window.",
        std::string(program));
    app->formatter(std::make_shared<HelpFormatter>());
    app->set_version_flag("--version", versionText(program), "print the version and exit");
    app->set_help_flag("-h,--help", "print this help and exit");
    // The help of every subcommand on one page, from which the manual page
    // is made.
    app->set_help_all_flag("--help-all")->group("");
    app->require_subcommand(1);
    app->footer("Run 'quillmore-cli COMMAND --help' for the arguments and options of one command.\n\n"
                "Exit status: 0 done; 1 the command could not be carried out (said on standard error: a "
                "library or graph refused, a report that is one of the run's inputs or cannot be written, a "
                "session script that cannot be read, standard output that cannot be written); 2 bad "
                "arguments, or a session line that does not read as words (a quote left open, a NUL byte, a "
                "path with a control character); 130 stopped by SIGINT or SIGTERM; 129 stopped by SIGHUP (a "
                "terminal or ssh session that closed), which stops a command as SIGTERM does.");
    return app;
}

// The parser's reason in the words of GNU tools: "the following argument was
// not expected" rather than "The following ...", an argument name such as
// ENTRY2 left as it is; a missing value or a value given to a flag said
// shortly.
std::string reason(std::string text)
{
    static const std::regex missingValue(R"((--\S+): 1 required (.+) missing)");
    static const std::regex flagValue(R"((\S+) was given a disallowed flag override)");
    std::smatch match;
    if (std::regex_match(text, match, missingValue))
        return match.str(1) + " needs " + match.str(2);
    if (std::regex_match(text, match, flagValue))
        return "--" + match.str(1) + " takes no value";
    if (text.size() > 1 && std::isupper(static_cast<unsigned char>(text[0]))
        && std::islower(static_cast<unsigned char>(text[1])))
        text[0] = static_cast<char>(std::tolower(static_cast<unsigned char>(text[0])));
    return text;
}

// Two lines on err: what is wrong, and where the help is.
int usageError(const CLI::App& app, const CLI::ParseError& error, const std::vector<std::string>& args,
               Environment& environment)
{
    std::string command(program);
    std::string problem = reason(error.what());
    if (const auto chosen = app.get_subcommands(); !chosen.empty()) {
        command += " " + chosen.front()->get_name();
        problem = chosen.front()->get_name() + ": " + problem;
    } else if (args.empty()) {
        problem = "no command given";
    } else if (const auto rest = app.remaining(); !rest.empty()) {
        problem = (rest.front().starts_with('-') ? "unknown option " : "unknown command ") + rest.front();
    }
    environment.err << program << ": " << problem << "\nTry '" << command << " --help'.\n";
    return exitUsage;
}

} // namespace

int runBatchCommand(const std::vector<std::string>& args, Environment& environment)
{
    const std::unique_ptr<CLI::App> app = programParser();
    const std::vector<Subcommand> subcommands = declareSubcommands(*app);
    try {
        std::vector<std::string> reversed(args.rbegin(), args.rend());
        app->parse(reversed);
    } catch (const CLI::CallForHelp&) {
        environment.out << app->help();
        return exitSuccess;
    } catch (const CLI::CallForAllHelp&) {
        environment.out << app->help("", CLI::AppFormatMode::All);
        return exitSuccess;
    } catch (const CLI::CallForVersion& version) {
        environment.out << version.what(); // it ends with its own newline
        return exitSuccess;
    } catch (const CLI::ParseError& error) {
        return usageError(*app, error, args, environment);
    }
    for (const Subcommand& subcommand : subcommands)
        if (subcommand.app->parsed()) {
            const int code = subcommand.work(environment);
            return code == exitStopped ? stoppedExitCode() : code;
        }
    return exitUsage; // the parser requires a subcommand
}

} // namespace qm::cli
