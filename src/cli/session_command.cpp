#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"
#include "read_arguments.h"
#include "script_lines.h"
#include "script_reader.h"
#include "subcommand.h"
#include "core/messages.h"

#include <iostream>
#include <memory>
#include <variant>

namespace qm::cli {

namespace {

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};
// Compilers without aggregate deduction (clang before 17) need the guide.
template <class... Ts> Overloaded(Ts...) -> Overloaded<Ts...>;

// The line's action carried out on the session.
ActionResult carryOut(const ScriptLine& line, BatchSession& session)
{
    return std::visit(Overloaded{
                          [](const UsageError&) -> ActionResult { return std::nullopt; },
                          [](const BadAction&) -> ActionResult { return std::nullopt; },
                          [](const NoAction&) -> ActionResult { return std::nullopt; },
                          [&](const OpenAction& a) { return session.open(a.slot, a.library); },
                          [&](const ChooseAction& a) { return session.choose(a.slot, a.entry); },
                          [&](const RootAction& a) { return session.root(a.slot, a.root); },
                          [&](const ClearAction& a) { return session.clear(a.slot); },
                          [&](const ReportAction& a) -> ActionResult {
                              session.setReport(a.file);
                              return std::nullopt;
                          },
                          [&](const CompareAction& a) { return session.compare(a.reverse, a.overwrite); },
                          [&](const CountAction& a) { return session.count(a.reverse); },
                      },
                      line);
}

// Standard input as the process has it, or the stream the caller put there.
std::variant<OpenedScript, std::string> openScriptFor(const std::string& path, Environment& environment)
{
    if (path == "-" && environment.in != &std::cin)
        return OpenedScript{ScriptLines(*environment.in), std::nullopt};
    if (path == "-" && environment.inClosed)
        return std::string("standard input is closed");
    return openScript(path);
}

} // namespace

// Lines are read and carried out one at a time, so a script on standard
// input can be fed by a program that reads each count before it writes on.
int sessionCommand(const SessionCommand& command, Environment& environment)
{
    auto opened = openScriptFor(command.script, environment);
    if (const auto* why = std::get_if<std::string>(&opened))
        return Failure(environment.err)("cannot open the script " + command.script + ": " + *why);
    auto& [script, identity] = std::get<OpenedScript>(opened);

    BatchSession session(environment);
    if (command.jobs > 0)
        session.setJobs(command.jobs);
    if (identity)
        session.addInput({text::scriptInput(command.script), *identity});
    if (command.script == "-")
        session.reserveStandardInput();
    session.setReadOptions(command.read);
    for (long number = 1;; ++number) {
        ScriptRead read = script.next();
        if (std::holds_alternative<ScriptEnd>(read))
            return exitSuccess;
        if (std::holds_alternative<ScriptStopped>(read)) {
            Failure(environment.err)("stopped while waiting for line " + std::to_string(number) + " of the script "
                                     + command.script);
            return exitStopped;
        }
        if (const auto* failure = std::get_if<ScriptUnreadable>(&read))
            return Failure(environment.err)("reading the script " + command.script + " failed"
                                            + (failure->reason.empty() ? "" : ": " + failure->reason));
        std::string& text = std::get<std::string>(read);
        if (number == 1 && text.starts_with("\xEF\xBB\xBF"))
            text.erase(0, 3);
        const ScriptLine line = parseScriptLine(text);
        const std::string where = command.script + ":" + std::to_string(number) + ": ";
        if (const auto* problem = std::get_if<UsageError>(&line)) {
            environment.err << where << problem->problem << '\n';
            return exitUsage;
        }
        if (const auto* bad = std::get_if<BadAction>(&line)) {
            environment.err << where << bad->problem << '\n';
            return exitFailure;
        }
        if (const auto failure = carryOut(line, session)) {
            if (!failure->problem.empty())
                environment.err << where << failure->problem << '\n';
            return failure->exitCode;
        }
    }
}

Subcommand declareSession(CLI::App& program)
{
    struct Options {
        ReadArguments read;
        std::string jobs;
        SessionCommand command;
    };
    const auto options = std::make_shared<Options>();
    SessionCommand* const command = &options->command;
    CLI::App* const app = program.add_subcommand("session", "carry out the window's actions from a script");
    app->add_option("SCRIPT", command->script, "the script; - reads it from standard input")
        ->required()
        ->type_name("FILE");
    addReadArguments(*app, options->read, "every library opened");
    app->add_option("--jobs", options->jobs,
                    "every compare searches on N threads (default: every core the program may use)")
        ->type_name("N");
    app->callback([options] {
        options->command.read = options->read.read();
        options->command.jobs = jobsArgument(options->jobs);
    });
    app->footer("SCRIPT holds one action a line, carried out in one workspace, so that every compare starts "
                "from the roots and child orders the lines before it left, as in the window.\n\n"
                "Actions:\n"
                "  open SLOT LIBRARY    open a library into slot 1 or 2 (it must be empty); any\n"
                "                       format, - for standard input (not when it is the script)\n"
                "  choose SLOT ENTRY    choose entry ENTRY (from 1) of the slot's library\n"
                "  root SLOT R          root the slot's tree at vertex R; the compares after it\n"
                "                       keep it, and its child order sets the order of their\n"
                "                       substitutions\n"
                "  clear SLOT           empty the slot\n"
                "  report FILE          where the following compares write (at first report.rep\n"
                "                       in the current folder); - writes their sections to\n"
                "                       standard output in place of their counts\n"
                "  compare [--reverse] [--overwrite]\n"
                "                       G1<G2 (G1>G2 with --reverse), appending to an existing\n"
                "                       report unless --overwrite is given; prints its count\n"
                "  count [--reverse]    prints the number compare would write, writing nothing\n\n"
                "Blank lines and lines starting with # are skipped; a path with blanks goes in double "
                "quotes. The session stops at the first line it cannot carry out, naming SCRIPT:LINE; what "
                "the lines before it did stays done. A report that is one of the open libraries or the "
                "script itself, under any name, is refused and nothing is written. Each line is carried out "
                "as soon as it has arrived, so a program can feed the script through a pipe. Ctrl-C (SIGINT) "
                "or SIGTERM stops a running compare as compare does and ends the session; while the session "
                "waits for its next line, it ends it at once.\n\n"
                "Exit status: 0 done, 1 a line could not be carried out or the script could not be read "
                "(standard input closed, a folder, a read error), 2 a line does not read as words (a quote "
                "left open, a NUL byte, a path with a control character), 130 stopped (129 by SIGHUP).");
    return {app, [options](Environment& environment) { return sessionCommand(options->command, environment); }};
}

} // namespace qm::cli
