#include "script_lines.h"

#include "batch_interface.h"

#include <cerrno>
#include <csignal>
#include <cstring>

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <sys/stat.h>
#include <unistd.h>

namespace qm::cli {

namespace {

constexpr std::size_t chunkSize = 64 * 1024;

struct Waited {
    bool ready = false;
    bool stopped = false;
    int errorNumber = 0;
};

// Waits until `descriptor` has input or its end, or the stop is requested:
// the stop's descriptor is polled beside it. The stop signals are let
// through only inside ppoll, so one that arrives at any moment is seen.
// (The handlers restart interrupted reads, so a read that blocked would
// never notice the signal.)
Waited waitForInput(int descriptor)
{
    sigset_t stops, held;
    sigemptyset(&stops);
    for (const int signal : stopSignals)
        sigaddset(&stops, signal);
    pthread_sigmask(SIG_BLOCK, &stops, &held);
    sigset_t waiting = held;
    for (const int signal : stopSignals)
        sigdelset(&waiting, signal);
    Waited waited;
    const std::stop_token stop = stopToken();
    for (;;) {
        if (stop.stop_requested()) {
            waited.stopped = true;
            break;
        }
        pollfd watched[2] = {{descriptor, POLLIN, 0}, {stopDescriptor(), POLLIN, 0}};
        const int result = ::ppoll(watched, watched[1].fd >= 0 ? 2 : 1, nullptr, &waiting);
        if (result > 0 && watched[1].revents != 0) {
            waited.stopped = true;
            break;
        }
        if (result > 0) {
            waited.ready = true;
            break;
        }
        if (result < 0 && errno != EINTR) {
            waited.errorNumber = errno;
            break;
        }
    }
    pthread_sigmask(SIG_SETMASK, &held, nullptr);
    return waited;
}

} // namespace

ScriptLines::ScriptLines(int descriptor, bool owned) : descriptor_(descriptor), owned_(owned) {}

ScriptLines::ScriptLines(std::istream& in) : stream_(&in) {}

ScriptLines::ScriptLines(ScriptLines&& other) noexcept
    : descriptor_(other.descriptor_), owned_(other.owned_), stream_(other.stream_),
      buffer_(std::move(other.buffer_)), start_(other.start_), scanned_(other.scanned_), ended_(other.ended_)
{
    other.owned_ = false;
}

ScriptLines::~ScriptLines()
{
    if (owned_)
        ::close(descriptor_);
}

ScriptRead ScriptLines::next()
{
    if (stream_ != nullptr)
        return nextFromStream();
    constexpr std::string_view lineEnds("\n\0", 2);
    for (;;) {
        const std::size_t end = buffer_.find_first_of(lineEnds, scanned_);
        if (end != std::string::npos) {
            const bool nul = buffer_[end] == '\0';
            std::string line = buffer_.substr(start_, end - start_ + (nul ? 1 : 0));
            start_ = scanned_ = end + 1;
            return line;
        }
        scanned_ = buffer_.size();
        if (ended_) {
            if (start_ == buffer_.size())
                return ScriptEnd{};
            std::string line = buffer_.substr(start_);
            start_ = scanned_ = buffer_.size();
            return line;
        }
        buffer_.erase(0, start_);
        scanned_ -= start_;
        start_ = 0;
        if (auto failure = readMore())
            return *failure;
    }
}

ScriptRead ScriptLines::nextFromStream()
{
    std::string line;
    if (std::getline(*stream_, line))
        return line;
    if (stream_->bad())
        return ScriptUnreadable{};
    return ScriptEnd{};
}

std::optional<ScriptRead> ScriptLines::readMore()
{
    const Waited waited = waitForInput(descriptor_);
    if (waited.stopped)
        return ScriptStopped{};
    if (!waited.ready)
        return ScriptUnreadable{std::strerror(waited.errorNumber)};
    const std::size_t size = buffer_.size();
    buffer_.resize(size + chunkSize);
    const ::ssize_t count = ::read(descriptor_, buffer_.data() + size, chunkSize);
    const int error = errno;
    buffer_.resize(size + static_cast<std::size_t>(count > 0 ? count : 0));
    if (count == 0)
        ended_ = true;
    if (count < 0 && error != EINTR && error != EAGAIN && error != EWOULDBLOCK)
        return ScriptUnreadable{std::strerror(error)};
    return std::nullopt;
}

std::variant<OpenedScript, std::string> openScript(const std::string& path)
{
    const bool standardInput = path == "-";
    int descriptor = STDIN_FILENO;
    if (!standardInput) {
        // Not blocking: opening a FIFO waits for a writer, where no signal
        // could end the wait; the first read waits for it instead.
        do
            descriptor = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
        while (descriptor < 0 && errno == EINTR);
        if (descriptor < 0)
            return std::string(std::strerror(errno));
    }
    OpenedScript opened{ScriptLines(descriptor, !standardInput), std::nullopt};
    struct stat status {};
    if (::fstat(descriptor, &status) != 0)
        return errno == EBADF && standardInput ? std::string("standard input is closed")
                                                : std::string(std::strerror(errno));
    if (S_ISDIR(status.st_mode))
        return std::string(std::strerror(EISDIR));
    opened.identity = regularFileIdentity(descriptor);
    return opened;
}

} // namespace qm::cli
