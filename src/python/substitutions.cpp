#include "substitutions.h"

#include "commands/comparison.h"
#include "errors.h"
#include "pair.h"
#include "python_interface.h"
#include "tree.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <exception>
#include <memory>
#include <mutex>
#include <new>
#include <stop_token>
#include <thread>
#include <vector>

namespace py = pybind11;

namespace qm::python {

namespace {

// The search hands its substitutions to Python a chunk at a time, each
// about this many bytes of images, and goes on only while at most
// chunksWaiting of them wait beyond the one Python reads: with the
// search's own bounded parts, the memory of an iteration does not grow
// with the number of substitutions.
constexpr std::size_t chunkBytes = std::size_t{256} << 10;
constexpr std::size_t chunksWaiting = 4;
// How often a wait for the search lets Python's signal handlers run.
constexpr auto pollInterval = std::chrono::milliseconds(10);

// Searches whose threads have not ended, for the tests.
std::atomic<int> searchesRunning{0};

struct Chunk {
    std::vector<i32> images;
    std::size_t count = 0; // substitutions in `images`
};

// One comparison whose substitutions Python iterates: run by a thread of
// its own (the one that takes the substitutions, in order, from the
// search's workers) into chunks that Python takes on the thread that
// iterates. The GIL is never needed by the search and never held while
// Python waits for it.
class SubstitutionStream final : public SubstitutionSink {
public:
    SubstitutionStream(std::shared_ptr<Tree> pattern, std::shared_ptr<Tree> target, PairPick pick, unsigned jobs)
        : pattern_(std::move(pattern)), target_(std::move(target)), pick_(pick), jobs_(jobs),
          width_(static_cast<std::size_t>(std::max(pattern_->order(), 1))),
          perChunk_(std::max<std::size_t>(1, chunkBytes / (width_ * sizeof(i32))))
    {
        filling_.resize(perChunk_ * width_);
        if (target_->labelled())
            labels_ = target_->labels.ptr();
    }
    SubstitutionStream(const SubstitutionStream&) = delete;
    SubstitutionStream& operator=(const SubstitutionStream&) = delete;

    // With the GIL held: stops the search and waits for its thread.
    ~SubstitutionStream()
    {
        close();
        for (const CachedNumber& cached : numbers_)
            Py_XDECREF(cached.number);
    }

    void start()
    {
        ++searchesRunning;
        try {
            thread_ = std::thread([this] { run(); });
        } catch (...) {
            --searchesRunning;
            throw;
        }
    }

    // With the GIL held: the next substitution as a new tuple; nullptr at
    // the end (no error set), or with the error set by a failure of the
    // search or by a signal handler (then the search has been stopped).
    PyObject* next()
    {
        for (;;) {
            if (cursor_ < reading_.count)
                return tupleAt(cursor_++);
            if (!takeChunk())
                break;
        }
        close();
        if (failure_) {
            const std::exception_ptr failure = std::exchange(failure_, nullptr);
            raise(failure);
            return nullptr;
        }
        return nullptr;
    }

    // With the GIL held: stops the search, waits for its thread to end and
    // lets go of what waits. Later calls of next() end the iteration.
    void close()
    {
        if (thread_.joinable()) {
            {
                const std::lock_guard lock(mutex_);
                closed_ = true;
            }
            stop_.request_stop();
            room_.notify_all();
            py::gil_scoped_release released;
            thread_.join();
        }
        const std::lock_guard lock(mutex_);
        ready_.clear();
        reading_ = {};
        cursor_ = 0;
    }

    // The sink, on the stream's thread.
    bool take(std::int64_t, std::string_view record) override
    {
        if (closed_.load(std::memory_order_relaxed))
            return false;
        std::memcpy(filling_.data() + filled_ * width_, record.data(), width_ * sizeof(i32));
        if (++filled_ == perChunk_ || consumerWaiting_.load(std::memory_order_relaxed))
            return handOn();
        return true;
    }
    void idle() override
    {
        if (filled_ > 0 && consumerWaiting_.load(std::memory_order_relaxed))
            handOn();
    }

private:
    void run()
    {
        try {
            guardedWork([&](UserInterface&) {
                Graph pattern = pickedGraph(*pattern_, pick_.patternRoot);
                Graph target = pickedGraph(*target_, pick_.targetRoot);
                RunOptions options;
                options.jobs = jobs_;
                options.stop = stop_.get_token();
                compareTrees({pattern, target, options}, *this);
            });
            handOn();
        } catch (...) {
            failure_ = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            ended_ = true;
        }
        readyOrEnded_.notify_all();
        --searchesRunning;
    }

    // Hands the chunk being filled to Python once there is room for it;
    // false when the iteration has been closed meanwhile.
    bool handOn()
    {
        if (filled_ == 0)
            return !closed_;
        std::unique_lock lock(mutex_);
        room_.wait(lock, [&] { return ready_.size() < chunksWaiting || closed_; });
        if (closed_)
            return false;
        ready_.push_back({std::move(filling_), filled_});
        if (!spare_.empty()) {
            filling_ = std::move(spare_.back());
            spare_.pop_back();
        } else {
            filling_ = std::vector<i32>(perChunk_ * width_);
        }
        filled_ = 0;
        lock.unlock();
        readyOrEnded_.notify_one();
        return true;
    }

    // With the GIL held: the next chunk into reading_, waiting for it with
    // the GIL released and the signal handlers run every pollInterval;
    // false at the end of the run, or when a handler raised.
    bool takeChunk()
    {
        std::unique_lock lock(mutex_);
        if (!reading_.images.empty())
            spare_.push_back(std::move(reading_.images));
        reading_ = {};
        cursor_ = 0;
        while (ready_.empty() && !ended_) {
            lock.unlock();
            bool arrived = false;
            {
                py::gil_scoped_release released;
                std::unique_lock waiting(mutex_);
                consumerWaiting_ = true;
                arrived = readyOrEnded_.wait_for(waiting, pollInterval, [&] { return !ready_.empty() || ended_; });
                consumerWaiting_ = false;
            }
            if (!arrived && PyErr_CheckSignals() != 0) {
                close();
                return false;
            }
            lock.lock();
        }
        if (ready_.empty())
            return false;
        reading_ = std::move(ready_.front());
        ready_.pop_front();
        lock.unlock();
        room_.notify_one();
        return true;
    }

    PyObject* tupleAt(std::size_t k)
    {
        const i32* images = reading_.images.data() + k * width_;
        PyObject* tuple = PyTuple_New(static_cast<Py_ssize_t>(width_));
        if (tuple == nullptr)
            return nullptr;
        for (std::size_t j = 0; j < width_; ++j) {
            PyObject* label = labelOf(images[j]);
            if (label == nullptr) {
                Py_DECREF(tuple);
                return nullptr;
            }
            Py_INCREF(label);
            PyTuple_SET_ITEM(tuple, static_cast<Py_ssize_t>(j), label);
        }
        return tuple;
    }

    // Target vertex v's label, borrowed: its networkx node, or its number.
    // The numbers of the vertices named lately are kept, a few thousand of
    // them: the substitutions that follow each other mostly name the same
    // vertices, and a number kept for every vertex of a big target would
    // make the memory grow as the search moves over it.
    PyObject* labelOf(i32 v)
    {
        if (labels_ != nullptr)
            return PyTuple_GET_ITEM(labels_, v - 1);
        CachedNumber& cached = numbers_[static_cast<std::size_t>(v) & (numbersKept - 1)];
        if (cached.vertex != v) {
            Py_XDECREF(cached.number);
            cached.vertex = 0;
            cached.number = PyLong_FromLong(v);
            if (cached.number == nullptr)
                return nullptr;
            cached.vertex = v;
        }
        return cached.number;
    }

    static void raise(const std::exception_ptr& failure)
    {
        try {
            std::rethrow_exception(failure);
        } catch (const MemoryFailure& memory) {
            PyErr_SetString(PyExc_MemoryError, memory.what());
        } catch (const std::bad_alloc&) {
            PyErr_NoMemory();
        } catch (const std::exception& other) {
            PyErr_SetString(PyExc_RuntimeError, other.what());
        }
    }

    std::shared_ptr<Tree> pattern_, target_;
    PairPick pick_;
    unsigned jobs_;
    std::size_t width_;    // images of one substitution
    std::size_t perChunk_; // substitutions of one chunk

    // The stream's thread's.
    std::vector<i32> filling_;
    std::size_t filled_ = 0;

    std::mutex mutex_;
    std::condition_variable readyOrEnded_, room_;
    std::deque<Chunk> ready_;
    std::vector<std::vector<i32>> spare_;
    bool ended_ = false;
    std::atomic<bool> closed_{false};
    std::atomic<bool> consumerWaiting_{false};
    std::exception_ptr failure_;
    std::stop_source stop_;
    std::thread thread_;

    // Python's, with the GIL.
    Chunk reading_;
    std::size_t cursor_ = 0;
    PyObject* labels_ = nullptr; // the target's labels, borrowed from it
    struct CachedNumber {
        i32 vertex = 0;
        PyObject* number = nullptr;
    };
    static constexpr std::size_t numbersKept = 4096; // a power of two
    std::vector<CachedNumber> numbers_ = std::vector<CachedNumber>(numbersKept);
};

struct SubstitutionsObject {
    PyObject_HEAD
    SubstitutionStream* stream;
};

SubstitutionStream* streamOf(PyObject* self) { return reinterpret_cast<SubstitutionsObject*>(self)->stream; }

PyObject* nextSubstitution(PyObject* self)
{
    SubstitutionStream* const stream = streamOf(self);
    if (stream == nullptr)
        return nullptr;
    try {
        return stream->next();
    } catch (const std::exception& failure) {
        PyErr_SetString(PyExc_RuntimeError, failure.what());
        return nullptr;
    }
}

void closeStream(PyObject* self)
{
    if (SubstitutionStream* const stream = streamOf(self))
        stream->close();
}

PyObject* closeMethod(PyObject* self, PyObject*)
{
    closeStream(self);
    Py_RETURN_NONE;
}

PyObject* enterMethod(PyObject* self, PyObject*)
{
    Py_INCREF(self);
    return self;
}

PyObject* exitMethod(PyObject* self, PyObject*)
{
    closeStream(self);
    Py_RETURN_FALSE;
}

void deallocate(PyObject* self)
{
    PyTypeObject* const type = Py_TYPE(self);
    // The thread is stopped and joined, and what it held let go, before
    // the object goes.
    delete streamOf(self);
    reinterpret_cast<SubstitutionsObject*>(self)->stream = nullptr;
    auto* const free = reinterpret_cast<freefunc>(PyType_GetSlot(type, Py_tp_free));
    free(self);
    Py_DECREF(type);
}

PyMethodDef substitutionMethods[] = {
    {"close", closeMethod, METH_NOARGS,
     "Stops the search and waits for its threads to end; the iteration is over. Leaving a for loop early does "
     "the same once the iterator is let go of."},
    {"__enter__", enterMethod, METH_NOARGS, nullptr},
    {"__exit__", exitMethod, METH_VARARGS, "Closes the iterator."},
    {nullptr, nullptr, 0, nullptr},
};

PyType_Slot substitutionSlots[] = {
    {Py_tp_dealloc, reinterpret_cast<void*>(&deallocate)},
    {Py_tp_iter, reinterpret_cast<void*>(&PyObject_SelfIter)},
    {Py_tp_iternext, reinterpret_cast<void*>(&nextSubstitution)},
    {Py_tp_methods, substitutionMethods},
    {Py_tp_doc, const_cast<char*>("The substitutions of one comparison, in the report's order: each a tuple whose "
                                  "element k - 1 is the target vertex of pattern vertex k. Made by "
                                  "quillmore.substitutions().")},
    {0, nullptr},
};

PyType_Spec substitutionSpec = {
    "quillmore.Substitutions",
    sizeof(SubstitutionsObject),
    0,
#if PY_VERSION_HEX >= 0x030A0000
    Py_TPFLAGS_DEFAULT | Py_TPFLAGS_DISALLOW_INSTANTIATION,
#else
    Py_TPFLAGS_DEFAULT,
#endif
    substitutionSlots,
};

PyTypeObject* substitutionsType = nullptr;

py::object substitutions(std::shared_ptr<Tree> pattern, std::shared_ptr<Tree> target, py::handle patternRoot,
                         py::handle targetRoot, unsigned jobs)
{
    const PairPick pick = pickPair(*pattern, *target, patternRoot, targetRoot);
    auto stream = std::make_unique<SubstitutionStream>(std::move(pattern), std::move(target), pick, jobs);
    PyObject* const object = substitutionsType->tp_alloc(substitutionsType, 0);
    if (object == nullptr)
        throw py::error_already_set();
    auto result = py::reinterpret_steal<py::object>(object);
    stream->start();
    reinterpret_cast<SubstitutionsObject*>(object)->stream = stream.release();
    return result;
}

} // namespace

void declareSubstitutions(py::module_& module)
{
    substitutionsType = reinterpret_cast<PyTypeObject*>(PyType_FromSpec(&substitutionSpec));
    if (substitutionsType == nullptr)
        throw py::error_already_set();
    module.add_object("Substitutions", py::reinterpret_steal<py::object>(reinterpret_cast<PyObject*>(substitutionsType)));
    module.def("_substitutions", &substitutions, py::arg("pattern"), py::arg("target"), py::arg("pattern_root"),
               py::arg("target_root"), py::arg("jobs"));
    module.def("_searches_running", [] { return searchesRunning.load(); },
               "How many searches of substitutions still have a thread running.");
}

} // namespace qm::python
