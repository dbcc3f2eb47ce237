#include "stop.h"

#include <condition_variable>
#include <exception>
#include <mutex>

namespace py = pybind11;

namespace qm::python {

namespace {

constexpr auto pollInterval = std::chrono::milliseconds(10);
// Asked this often the clock is read at all: the engine asks between target
// vertices, millions of times a second.
constexpr unsigned askedPerClockRead = 256;

} // namespace

bool PythonStop::operator()()
{
    if (stopped_.load(std::memory_order_relaxed))
        return true;
    if (std::this_thread::get_id() != owner_ || ++askedSincePoll_ < askedPerClockRead)
        return false;
    askedSincePoll_ = 0;
    if (std::chrono::steady_clock::now() < nextPoll_)
        return false;
    py::gil_scoped_acquire gil;
    return pollSignals();
}

bool PythonStop::pollSignals()
{
    nextPoll_ = std::chrono::steady_clock::now() + pollInterval;
    if (!stopped_ && PyErr_CheckSignals() != 0)
        stopped_ = true; // the handler's exception stays set until raiseIfInterrupted
    return stopped_;
}

void PythonStop::raiseIfInterrupted()
{
    if (stopped_ && PyErr_Occurred())
        throw py::error_already_set();
}

void runBeside(const std::function<void(std::stop_token stop)>& work)
{
    std::stop_source source;
    std::mutex mutex;
    std::condition_variable ended;
    bool done = false;
    std::exception_ptr failure;
    std::thread worker;
    {
        py::gil_scoped_release released;
        worker = std::thread([&] {
            try {
                work(source.get_token());
            } catch (...) {
                failure = std::current_exception();
            }
            const std::lock_guard lock(mutex);
            done = true;
            ended.notify_one();
        });
    }
    bool interrupted = false;
    for (;;) {
        {
            py::gil_scoped_release released;
            std::unique_lock lock(mutex);
            if (ended.wait_for(lock, pollInterval, [&] { return done; }))
                break;
        }
        // The handler's exception stays set until the work has ended.
        if (!interrupted && PyErr_CheckSignals() != 0) {
            interrupted = true;
            source.request_stop();
        }
    }
    {
        py::gil_scoped_release released;
        worker.join();
    }
    if (interrupted)
        throw py::error_already_set();
    if (failure)
        std::rethrow_exception(failure);
}

void runBeside(const std::function<void(const std::function<bool()>& stop)>& work)
{
    runBeside([&](std::stop_token stop) { work([stop] { return stop.stop_requested(); }); });
}

} // namespace qm::python
