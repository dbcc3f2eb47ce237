/*
 * Hands lines from the pushing thread to a writer thread by swapping two buffers: push() appends
 * to waiting_ under the mutex, and writeAll() exchanges that for its own emptied buffer, then
 * writes with the mutex released. writer_ and pusherWaits_ tell each side whether the other needs
 * a wake-up. finish() has the thread write what still waits, joins it and returns the error it
 * left.
 */
#include "line_writer.h"

#include <chrono>
#include <system_error>

namespace qm {

LineWriter::LineWriter(const ReportFile& file) : file_(file)
{
    // Without a thread (none to be had, as under a tight memory limit) the
    // lines are written as they come.
    try {
        thread_ = std::thread([this] { writeAll(); });
    } catch (const std::system_error&) {
    }
}

LineWriter::~LineWriter() { finish(); }

void LineWriter::push(std::string_view line)
{
    if (!thread_.joinable()) {
        write(line);
        return;
    }
    std::unique_lock lock(mutex_);
    if (waiting_.bytes.size() + line.size() > capacity && !waiting_.empty()) {
        pusherWaits_ = true;
        linesWaiting_.notify_one(); // a lingering writer takes what waits now
        roomAgain_.wait(lock, [&] { return waiting_.empty(); });
        pusherWaits_ = false;
    }
    waiting_.bytes.append(line);
    waiting_.ends.push_back(waiting_.bytes.size());
    // A busy writer needs no signal: it tests waiting_ under the mutex before it sleeps again.
    if (writer_ == Writer::Asleep || (writer_ == Writer::Lingering && waiting_.bytes.size() >= wakeBytes))
        linesWaiting_.notify_one();
}

void LineWriter::writeAll()
{
    Lines writing;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            writer_ = Writer::Asleep;
            linesWaiting_.wait(lock, [&] { return !waiting_.empty() || finishing_; });
            writer_ = Writer::Lingering;
            linesWaiting_.wait_for(lock, std::chrono::milliseconds(lingerMilliseconds), [&] {
                return waiting_.bytes.size() >= wakeBytes || finishing_ || pusherWaits_;
            });
            writer_ = Writer::Busy;
            // Empty here means finishing_ ended the wait, so lines pushed before finish() have all
            // been taken by an earlier round.
            if (waiting_.empty())
                return;
            std::swap(writing, waiting_);
            if (pusherWaits_)
                roomAgain_.notify_one();
        }
        std::size_t begin = 0;
        for (std::size_t end : writing.ends) {
            write(std::string_view(writing.bytes.data() + begin, end - begin));
            begin = end;
        }
        writing.clear();
    }
}

void LineWriter::write(std::string_view line)
{
    if (failed())
        return;
    if (const int error = writeWholeLine(file_, line); error != 0) {
        // A plain int, so it is set before the release store that finish() pairs with an acquire
        // load.
        errorNumber_ = error;
        failed_.store(true, std::memory_order_release);
    }
}

int LineWriter::finish()
{
    if (thread_.joinable()) {
        {
            std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        linesWaiting_.notify_one();
        thread_.join();
    }
    return failed_.load(std::memory_order_acquire) ? errorNumber_ : 0;
}

} // namespace qm
