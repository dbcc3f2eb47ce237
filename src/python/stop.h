#pragma once
// Engine work called from Python runs with the GIL released, and Ctrl-C
// still stops it: Python's signal handlers run on the thread that called,
// every few milliseconds, and whatever they raise (KeyboardInterrupt) stops
// the work and is raised once it has ended.
#include <pybind11/pybind11.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <stop_token>
#include <thread>

namespace qm::python {

class PythonStop {
public:
    PythonStop() = default;
    PythonStop(const PythonStop&) = delete;
    PythonStop& operator=(const PythonStop&) = delete;

    // What the engine asks, from any thread, as often as it likes. On the
    // thread that made the stop (which must have released the GIL), every
    // 10 ms or so it takes the GIL to run Python's signal handlers.
    bool operator()();
    // The same as a function the engine takes; valid while the stop lives.
    std::function<bool()> asFunction()
    {
        return [this] { return (*this)(); };
    }

    // With the GIL held: runs the signal handlers now; true once they have
    // raised.
    bool pollSignals();
    // With the GIL held, after the work: raises what the handlers raised.
    void raiseIfInterrupted();

private:
    std::atomic<bool> stopped_{false};
    const std::thread::id owner_ = std::this_thread::get_id();
    unsigned askedSincePoll_ = 0;
    std::chrono::steady_clock::time_point nextPoll_ = std::chrono::steady_clock::now();
};

// Runs `work(stop)` on a thread of its own while the calling thread waits
// with the GIL released, running the signal handlers between waits; a
// handler's exception asks the work to stop. Once the work has ended, that
// exception, else one thrown by the work, is raised here.
void runBeside(const std::function<void(const std::function<bool()>& stop)>& work);
// The same for work that takes the engine's stop token.
void runBeside(const std::function<void(std::stop_token stop)>& work);

} // namespace qm::python
