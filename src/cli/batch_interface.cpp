#include "batch_interface.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qm::cli {

namespace {

volatile std::sig_atomic_t stopSignal = 0;

void onStopSignal(int) { stopSignal = 1; }

} // namespace

void catchStopSignals()
{
#if defined(SIGXFSZ)
    std::signal(SIGXFSZ, SIG_IGN);
#endif
#if defined(SA_RESETHAND)
    struct sigaction action {};
    action.sa_handler = onStopSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESETHAND | SA_RESTART;
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#else
    // Where signals are reset when they arrive, the second one ends the program.
    std::signal(SIGINT, onStopSignal);
    std::signal(SIGTERM, onStopSignal);
#endif
}

bool stopSignalled() { return stopSignal != 0; }

std::string reportOpenError(const std::string& path)
{
    std::error_code error;
    // Opening a pipe would wait for a reader; the run refuses one too.
    if (std::filesystem::is_fifo(path, error))
        return std::strerror(ENXIO);
    const bool present = std::filesystem::exists(path, error);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), present ? "ab" : "wbx");
    if (file == nullptr)
        return std::strerror(errno != 0 ? errno : EACCES);
    std::fclose(file);
    if (!present)
        std::filesystem::remove(path, error);
    return {};
}

} // namespace qm::cli
