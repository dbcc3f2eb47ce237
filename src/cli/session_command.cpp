#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"
#include "script_reader.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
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

// Empty when the script can be read; otherwise the system's reason.
std::string scriptOpenError(const std::string& path, const std::ifstream& file)
{
    std::error_code error;
    if (std::filesystem::is_directory(path, error))
        return std::strerror(EISDIR);
    if (!file.is_open())
        return std::strerror(errno != 0 ? errno : ENOENT);
    return {};
}

} // namespace

// Lines are read and carried out one at a time, so a script on standard
// input can be fed by a program that reads each count before it writes on.
int sessionCommand(const SessionCommand& command, Environment& environment)
{
    std::ifstream file;
    if (command.script != "-") {
        errno = 0;
        file.open(command.script, std::ios::binary);
        if (const std::string why = scriptOpenError(command.script, file); !why.empty())
            return Failure(environment.err)("cannot open the script " + command.script + ": " + why);
    }
    std::istream& script = command.script == "-" ? *environment.in : file;

    BatchSession session(environment);
    std::string text;
    for (long number = 1; std::getline(script, text); ++number) {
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
    if (script.bad())
        return Failure(environment.err)("reading the script " + command.script + " failed");
    return exitSuccess;
}

} // namespace qm::cli
