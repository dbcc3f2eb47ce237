#include "batch_interface.h"

#include <atomic>
#include <csignal>
#include <cstdint>
#include <ctime>

namespace qm::cli {

namespace {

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

// coreutils' timeout, and a terminal's Ctrl-C for every process of the
// job, send the program its signal twice within moments; only a second
// signal that comes a second or more after the first means "end at once".
void onStopSignal(int signal)
{
    const std::int64_t now = monotonicMilliseconds();
    if (stopSignal == 0) {
        firstSignalAt = now;
        stopSignal = signal;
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

} // namespace

void catchStopSignals()
{
    std::signal(SIGXFSZ, SIG_IGN);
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
}

bool stopSignalled() { return stopSignal != 0; }

int stoppedExitCode() { return stopSignal == SIGHUP ? 128 + SIGHUP : exitStopped; }

} // namespace qm::cli
