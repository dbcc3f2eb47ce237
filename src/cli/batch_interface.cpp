#include "batch_interface.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>
#include <thread>

#include <fcntl.h>
#include <poll.h>
#include <unistd.h>

namespace qm::cli {

namespace {

// The process's one stop: requested by the first stop signal. Never
// destroyed: the detached thread below may be requesting it while main
// returns and the statics go.
std::stop_source& processStop()
{
    static std::stop_source* const source = new std::stop_source;
    return *source;
}

// A pipe the first signal writes to, which then stays readable: whoever
// waits (the thread below, a session waiting for its script) polls it.
int stopPipe[2] = {-1, -1};
volatile std::sig_atomic_t stopSignal = 0;
// When the first stop signal came, in milliseconds of the monotonic clock.
std::atomic<std::int64_t> firstSignalAt{0};
static_assert(std::atomic<std::int64_t>::is_always_lock_free, "read and written in a signal handler");

std::int64_t monotonicMilliseconds()
{
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return std::int64_t{now.tv_sec} * 1000 + now.tv_nsec / 1'000'000;
}

void markStopped()
{
    const char byte = 1;
    if (stopPipe[1] >= 0)
        [[maybe_unused]] const auto written = ::write(stopPipe[1], &byte, 1);
}

// coreutils' timeout, and a terminal's Ctrl-C for every process of the
// job, send the program its signal twice within moments; only a second
// signal that comes a second or more after the first means "end at once".
// A handler may not request the stop itself (that wakes waiting threads,
// which takes locks): it writes to the pipe, and a thread requests it.
void onStopSignal(int signal)
{
    const std::int64_t now = monotonicMilliseconds();
    if (stopSignal == 0) {
        firstSignalAt = now;
        stopSignal = signal;
        markStopped();
        return;
    }
    if (now - firstSignalAt < 1000)
        return;
    struct sigaction ending {};
    ending.sa_handler = SIG_DFL;
    sigemptyset(&ending.sa_mask);
    sigaction(signal, &ending, nullptr);
    raise(signal); // delivered, and deadly, once this handler returns
}

// Requests the stop once the pipe is readable. Its signals are blocked, so
// the handler runs on another thread and interrupts that one's wait.
void watchStopPipe()
{
    sigset_t stops;
    sigemptyset(&stops);
    for (const int signal : stopSignals)
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, nullptr);
    pollfd readable{stopPipe[0], POLLIN, 0};
    while (::poll(&readable, 1, -1) <= 0) {
    }
    processStop().request_stop();
}

} // namespace

void catchStopSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
    if (::pipe2(stopPipe, O_CLOEXEC | O_NONBLOCK) != 0)
        stopPipe[0] = stopPipe[1] = -1;
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (const int signal : stopSignals) {
        // One ignored from the start stays ignored: nohup's SIGHUP, the
        // SIGINT of a script's background job.
        struct sigaction before {};
        if (sigaction(signal, nullptr, &before) == 0 && before.sa_handler == SIG_IGN)
            continue;
        sigaction(signal, &action, nullptr);
    }
    if (stopPipe[0] >= 0) {
        try {
            std::thread(watchStopPipe).detach();
        } catch (const std::system_error&) {
            // No thread to be had: the stop is not requested, as before a
            // signal; the run ends at the second one.
        }
    }
    // A stop requested otherwise wakes whoever polls the pipe too. Kept
    // for the process's life, like the stop it watches.
    static const auto* const wake = new std::stop_callback(processStop().get_token(), [] { markStopped(); });
    static_cast<void>(wake);
}

std::stop_token stopToken() { return processStop().get_token(); }

int stopDescriptor() { return stopPipe[0]; }

int stoppedExitCode() { return stopSignal == SIGHUP ? 128 + SIGHUP : exitStopped; }

} // namespace qm::cli
