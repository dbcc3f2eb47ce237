#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"
#include "script_lines.h"
#include "script_reader.h"
#include "core/messages.h"

#include <iostream>
#include <variant>

namespace qm::cli {

namespace {

template <class... Ts> struct Overloaded : Ts... {
    using Ts::operator()...;
};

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
                      },
                      line);
}

// Standard input as the process has it, or the stream the caller put there.
std::variant<OpenedScript, std::string> openScriptFor(const std::string& path, Environment& environment)
{
    if (path == "-" && environment.in != &std::cin)
        return OpenedScript{ScriptLines(*environment.in), std::nullopt};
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
    if (identity)
        session.addInput({text::scriptInput(command.script), *identity});
    if (command.script == "-")
        session.reserveStandardInput();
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

} // namespace qm::cli
