#pragma once
#include <chrono>
#include <functional>
#include <iostream>
#include <locale>
#include <optional>
#include <ostream>
#include <stop_token>
#include <string>
#include <vector>

namespace qm::cli {

using Clock = std::chrono::system_clock;

// The process's stop: requested by SIGINT or SIGTERM once catchStopSignals()
// has been called, and polled by every command's work.
std::stop_token stopToken();

// What the batch command talks to; main() fills it from the process, tests
// with string streams and fixed times.
struct Environment {
    Environment(std::ostream& output, std::ostream& errors) : out(output), err(errors) {}

    std::ostream& out;
    std::ostream& err;
    // The descriptor `out` writes to, when it is one (-1 otherwise): a
    // command that writes much and must know why a write failed (table)
    // writes there itself.
    int outDescriptor = -1;
    // Where a session script named "-" is read from.
    std::istream* in = &std::cin;
    // Standard input was closed when the program started (it now holds
    // /dev/null, which cannot be read): a script named "-" says so.
    bool inClosed = false;
    // The progress line is drawn only on a terminal.
    bool errIsTerminal = false;
    // How long a run goes before the progress line appears.
    std::chrono::milliseconds progressDelay{500};
    // Folder of the default report; empty: the current folder.
    std::string workFolder;
    // The plug-in that draws draw's PNG files; empty: where the installed
    // programs keep it, beside this one.
    std::string rasterPlugin;
    // Empty: the system clock and the user's locale.
    std::function<Clock::time_point()> now;
    std::optional<std::locale> locale;
    // What ends the command's work early; tests give their own.
    std::stop_token stop = stopToken();
};

// Exit codes of the batch command.
inline constexpr int exitSuccess = 0;
inline constexpr int exitFailure = 1;
inline constexpr int exitUsage = 2;
// The comparison was stopped by SIGINT or SIGTERM (128 + SIGINT, as shells
// do); by SIGHUP it is 129 (stoppedExitCode).
inline constexpr int exitStopped = 130;

// Runs `quillmore-cli` with `args` (the program name left out): one
// subcommand (list, compare, count, session, ...; see subcommands.cpp) with
// its arguments, or --help or --version. It does what a user does in the
// window, over the same engine calls, and returns the exit code: 0 done, 1
// the command could not be carried out (said on err; compare then writes no
// report), 2 bad arguments (two lines on err: the problem and where the help
// is) or a session line that does not parse, 130 a run was stopped (said on
// err, a report section closed; 129 when SIGHUP stopped it).
int runBatchCommand(const std::vector<std::string>& args, Environment& environment);

} // namespace qm::cli
