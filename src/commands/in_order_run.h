#pragma once
#include <algorithm>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>
#include <vector>

namespace qm {

enum class InOrderEnd { Finished, Stopped, Refused };

// Work in pieces on `threads` threads, results in order: `claim` (called
// under a lock, one piece after the other) gives the next piece, or nothing
// once there is none; `compute` works it out on some thread, or gives
// nothing when it was stopped; `deliver` takes the results on the calling
// thread, strictly in the order of the pieces, each as soon as it and all
// before it are done, and returns false to end the run. At most `window`
// pieces are claimed beyond the last one delivered, so the results waiting
// stay bounded. Threads wait on condition variables, never spin. Returns
// how the run ended: every piece delivered, a piece stopped (nothing after
// the pieces before it is delivered), or `deliver` refused one. An
// exception from `compute` or `deliver` ends the run and is thrown again
// here once every thread has ended.
template <class Piece, class Result>
InOrderEnd runInOrder(unsigned threads, std::size_t window, const std::function<std::optional<Piece>()>& claim,
                      const std::function<std::optional<Result>(const Piece&)>& compute,
                      const std::function<bool(Result&)>& deliver)
{
    std::mutex mutex;
    std::condition_variable roomOrEnd;  // workers: the window has room, or the run ends
    std::condition_variable doneOrEnd;  // the caller: a piece is done, or the run ends
    std::map<std::uint64_t, Result> done;
    std::uint64_t claimed = 0, delivered = 0;
    bool exhausted = false, ending = false;
    std::optional<InOrderEnd> end;
    std::exception_ptr failure;
    unsigned running = 0;

    const auto endRun = [&](InOrderEnd why) {
        if (!end)
            end = why;
        ending = true;
        roomOrEnd.notify_all();
        doneOrEnd.notify_all();
    };

    const auto work = [&] {
        std::unique_lock lock(mutex);
        for (;;) {
            roomOrEnd.wait(lock, [&] { return ending || exhausted || claimed < delivered + window; });
            if (ending || exhausted)
                break;
            std::optional<Piece> piece;
            try {
                piece = claim();
            } catch (...) {
                failure = std::current_exception();
                endRun(InOrderEnd::Stopped);
                break;
            }
            if (!piece) {
                exhausted = true;
                roomOrEnd.notify_all();
                break;
            }
            const std::uint64_t number = claimed++;
            lock.unlock();
            std::optional<Result> result;
            std::exception_ptr thrown;
            try {
                result = compute(*piece);
            } catch (...) {
                thrown = std::current_exception();
            }
            lock.lock();
            if (thrown && !failure)
                failure = thrown;
            if (!result) {
                endRun(InOrderEnd::Stopped);
                break;
            }
            done.emplace(number, std::move(*result));
            doneOrEnd.notify_all();
        }
        --running;
        doneOrEnd.notify_all();
    };

    // A thread the system cannot start (no memory for its stack, under an
    // address-space limit) leaves the work to those that started; with none,
    // the calling thread works the pieces itself, one after the other.
    std::vector<std::thread> workers;
    workers.reserve(std::max(threads, 1u));
    for (unsigned k = 0; k < std::max(threads, 1u); ++k) {
        {
            const std::lock_guard lock(mutex);
            ++running;
        }
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            const std::lock_guard lock(mutex);
            --running;
            break;
        }
    }
    if (workers.empty()) {
        for (;;) {
            std::optional<Piece> piece = claim();
            if (!piece)
                return InOrderEnd::Finished;
            std::optional<Result> result = compute(*piece);
            if (!result)
                return InOrderEnd::Stopped;
            if (!deliver(*result))
                return InOrderEnd::Refused;
        }
    }

    {
        std::unique_lock lock(mutex);
        for (;;) {
            doneOrEnd.wait(lock, [&] { return ending || running == 0 || done.contains(delivered); });
            if (ending || !done.contains(delivered))
                break;
            auto node = done.extract(delivered);
            lock.unlock();
            bool accepted = false;
            try {
                accepted = deliver(node.mapped());
            } catch (...) {
                lock.lock();
                failure = std::current_exception();
                endRun(InOrderEnd::Refused);
                break;
            }
            lock.lock();
            ++delivered;
            roomOrEnd.notify_all();
            if (!accepted) {
                endRun(InOrderEnd::Refused);
                break;
            }
        }
        if (!end)
            end = InOrderEnd::Finished;
        ending = true;
        roomOrEnd.notify_all();
    }
    for (std::thread& worker : workers)
        worker.join();
    if (failure)
        std::rethrow_exception(failure);
    return *end;
}

} // namespace qm
