#pragma once
// The one way work runs beside: pieces worked out on several threads, their
// results delivered on the calling thread in the order of the pieces, with
// bounded memory, ended by one std::stop_token.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <exception>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <span>
#include <stop_token>
#include <system_error>
#include <thread>
#include <vector>

namespace qm {

enum class InOrderEnd { Finished, Stopped, Refused };

// How far a run may get ahead of its delivery.
struct InOrderBounds {
    unsigned threads = 1;       // workers; the calling thread delivers
    std::size_t window = 4;     // pieces claimed beyond the one being delivered
    std::size_t partsAhead = 4; // parts one piece may hold undelivered before its worker waits
    // Parts all pieces ahead of the one being delivered may hold together
    // (0: window * partsAhead). The piece being delivered is never held
    // back by it.
    std::size_t partsWaiting = 0;
};

// What a worker hands the parts of its piece to.
template <class Part>
class InOrderEmitter {
public:
    // Hands `part` over. A worker whose piece holds `partsAhead` parts not
    // yet delivered waits here until some are. False once the run is ending:
    // the worker should stop.
    virtual bool operator()(Part&& part) = 0;
    // True while this piece is the one being delivered, so that its parts go
    // out as soon as they are handed over.
    virtual bool delivering() const = 0;
    // Which worker this is, 0 .. threads - 1, for what a thread keeps of its own.
    virtual unsigned worker() const = 0;

protected:
    ~InOrderEmitter() = default;
};

template <class Piece, class Part>
struct InOrderWork {
    // The next piece, or nothing once there is none. Called on the workers,
    // one call at a time, so it may keep the input's place.
    std::function<std::optional<Piece>()> claim;
    // Works the piece out on some worker, handing its parts over in order.
    // Returns false when it stopped short: its parts handed over still go
    // out, then the run ends.
    std::function<bool(Piece&, InOrderEmitter<Part>&)> work;
    // Takes each part on the calling thread, strictly in order: the parts of
    // one piece as they come, the pieces in the order claimed. False ends
    // the run.
    std::function<bool(Part&)> deliver;
    // Called on the calling thread after it has waited `idleAfter` for the
    // next part (a writer's chance to put out what it holds).
    std::function<void()> idle;
    std::chrono::milliseconds idleAfter{2};
};

namespace detail {

template <class Piece, class Part>
class InOrderRun {
public:
    InOrderRun(const InOrderBounds& bounds, std::stop_token stop, const InOrderWork<Piece, Part>& work)
        : bounds_(bounds), stop_(std::move(stop)), work_(work)
    {
        bounds_.threads = std::max(bounds_.threads, 1u);
        bounds_.window = std::max<std::size_t>(bounds_.window, 1);
        bounds_.partsAhead = std::max<std::size_t>(bounds_.partsAhead, 1);
        if (bounds_.partsWaiting == 0)
            bounds_.partsWaiting = bounds_.window * bounds_.partsAhead;
        claimants_ = std::make_unique<Claimant[]>(bounds_.threads);
    }

    InOrderEnd run()
    {
        // Workers are started as claimed pieces call for them
        // (askForWorkers): a run of a few pieces starts a few threads.
        workers_.resize(bounds_.threads);
        {
            const std::lock_guard lock(mutex_);
            started_ = running_ = 1;
        }
        try {
            workers_[0] = std::thread([this] { workOn(0); });
        } catch (const std::system_error&) {
            // Where no thread can be had (a tight memory limit), the
            // calling thread does it all.
            return runInline();
        }
        deliverAll();
        {
            // Once no worker runs, none can start another: every thread is
            // there to be joined.
            std::unique_lock lock(mutex_);
            deliverer_.wait(lock, [&] { return running_ == 0; });
        }
        for (std::thread& worker : workers_)
            if (worker.joinable())
                worker.join();
        if (failure_)
            std::rethrow_exception(failure_);
        return *end_;
    }

private:
    struct Slot {
        std::deque<Part> parts;
        bool done = false;
        bool stopped = false;
        bool waiting = false; // its worker waits for room, on `room`
        std::condition_variable_any room;
        std::exception_ptr error;
    };

    // A piece claimed, with its number in the order and its place among
    // the pieces not yet delivered.
    struct Claimed {
        std::uint64_t number = 0;
        Slot* slot = nullptr;
        Piece piece;
    };

    // A worker as the claims see it: one that waits for a piece sleeps on
    // `wake` until another hands it one, or it may claim itself.
    struct Claimant {
        std::condition_variable_any wake;
        std::optional<Claimed> handed;
        bool queued = false; // in waiting_
    };

    class Emitter final : public InOrderEmitter<Part> {
    public:
        Emitter(InOrderRun& run, std::uint64_t number, Slot& slot, unsigned worker)
            : run_(run), number_(number), slot_(slot), worker_(worker)
        {
        }
        bool operator()(Part&& part) override { return run_.emit(number_, slot_, std::move(part)); }
        bool delivering() const override { return run_.delivering_.load(std::memory_order_relaxed) == number_; }
        unsigned worker() const override { return worker_; }

    private:
        InOrderRun& run_;
        std::uint64_t number_;
        Slot& slot_;
        unsigned worker_;
    };

    // The calling thread alone, without workers: every part is delivered as
    // it is handed over, exceptions pass straight through.
    class InlineEmitter final : public InOrderEmitter<Part> {
    public:
        InlineEmitter(const InOrderWork<Piece, Part>& work, const std::stop_token& stop) : work_(work), stop_(stop) {}
        bool operator()(Part&& part) override
        {
            if (refused || stop_.stop_requested())
                return false;
            refused = !work_.deliver(part);
            return !refused && !stop_.stop_requested();
        }
        bool delivering() const override { return true; }
        unsigned worker() const override { return 0; }
        bool refused = false;

    private:
        const InOrderWork<Piece, Part>& work_;
        const std::stop_token& stop_;
    };

    InOrderEnd runInline()
    {
        InlineEmitter emit(work_, stop_);
        for (;;) {
            if (stop_.stop_requested())
                return InOrderEnd::Stopped;
            std::optional<Piece> piece = work_.claim();
            if (!piece)
                return InOrderEnd::Finished;
            const bool finished = work_.work(*piece, emit);
            if (emit.refused)
                return InOrderEnd::Refused;
            if (!finished || stop_.stop_requested())
                return InOrderEnd::Stopped;
        }
    }

    void endRun(InOrderEnd why)
    {
        if (!end_)
            end_ = why;
        ending_ = true;
        wakeClaimants();
        for (auto& [number, slot] : slots_)
            slot.room.notify_all();
        deliverer_.notify_all();
    }

    void wakeClaimants()
    {
        for (const unsigned worker : waiting_)
            claimants_[worker].wake.notify_one();
    }

    // The deliverer waits for the piece it delivers, and only then needs
    // waking.
    void tellDeliverer(std::uint64_t number)
    {
        if (delivererWaits_ && number == delivering_.load(std::memory_order_relaxed))
            deliverer_.notify_one();
    }

    bool emit(std::uint64_t number, Slot& slot, Part&& part)
    {
        std::unique_lock lock(mutex_);
        if (ending_)
            return false;
        slot.parts.push_back(std::move(part));
        ++partsWaiting_;
        tellDeliverer(number);
        const auto room = [&] {
            return ending_
                   || (slot.parts.size() < bounds_.partsAhead
                       && (number == delivering_.load(std::memory_order_relaxed)
                           || partsWaiting_ < bounds_.partsWaiting));
        };
        if (!room()) {
            slot.waiting = true;
            slot.room.wait(lock, stop_, room);
            slot.waiting = false;
        }
        return !ending_ && !stop_.stop_requested();
    }

    // A part was taken from `slot`: its worker, and once the parts waiting
    // fall below their bound every worker held back by it, may go on.
    void roomMade(Slot& slot)
    {
        if (slot.waiting)
            slot.room.notify_one();
        if (partsWaiting_ + 1 == bounds_.partsWaiting)
            for (auto& [number, other] : slots_)
                if (other.waiting)
                    other.room.notify_one();
    }

    bool roomToClaim() const { return claimed_ < delivering_.load(std::memory_order_relaxed) + bounds_.window; }

    // Claims the next piece, under `lock`, which it lets go while claim()
    // runs. Nothing once there is none, or claim() threw: its error then
    // waits in its place.
    std::optional<Claimed> claimOne(std::unique_lock<std::mutex>& lock)
    {
        const std::uint64_t number = claimed_;
        std::optional<Piece> piece;
        std::exception_ptr error;
        lock.unlock();
        try {
            piece = work_.claim();
        } catch (...) {
            error = std::current_exception();
        }
        lock.lock();
        if (!piece && !error) {
            exhausted_ = true;
            wakeClaimants();
            deliverer_.notify_all();
            return std::nullopt;
        }
        ++claimed_;
        Slot& slot = slots_[number];
        if (error) {
            // Delivered at its place: what came before goes out first.
            slot.error = error;
            slot.done = true;
            exhausted_ = true;
            wakeClaimants();
            deliverer_.notify_all();
            return std::nullopt;
        }
        return Claimed{number, &slot, std::move(*piece)};
    }

    // The next piece for `worker`, or nothing once the run is ending or no
    // piece is left. Claims are made one at a time; a worker that comes
    // while another claims does not queue up on a lock for its turn but
    // waits until the one claiming hands it a piece, claimed right after
    // its own: a claim costs a wait for a thread to wake only when claims
    // meet, and then one, however many meet.
    std::optional<Claimed> nextPiece(std::unique_lock<std::mutex>& lock, unsigned worker)
    {
        Claimant& self = claimants_[worker];
        const auto leave = [&] {
            if (self.queued)
                std::erase(waiting_, worker);
            self.queued = false;
        };
        for (;;) {
            if (self.handed) {
                std::optional<Claimed> handed = std::move(self.handed);
                self.handed.reset();
                return handed;
            }
            if (ending_ || exhausted_ || stop_.stop_requested()) {
                leave();
                return std::nullopt;
            }
            if (!claiming_ && roomToClaim() && (waiting_.empty() || waiting_.front() == worker)) {
                leave();
                claiming_ = true;
                std::optional<Claimed> own = claimOne(lock);
                while (own && !waiting_.empty() && roomToClaim() && !ending_ && !exhausted_) {
                    std::optional<Claimed> theirs = claimOne(lock);
                    if (!theirs)
                        break;
                    if (waiting_.empty()) {
                        // The one it was for left meanwhile (the run ends):
                        // this worker takes it next.
                        self.handed = std::move(theirs);
                        break;
                    }
                    const unsigned next = waiting_.front();
                    waiting_.pop_front();
                    claimants_[next].queued = false;
                    claimants_[next].handed = std::move(theirs);
                    claimants_[next].wake.notify_one();
                }
                claiming_ = false;
                // The first still waiting claims next, once there is room.
                if (!waiting_.empty())
                    claimants_[waiting_.front()].wake.notify_one();
                return own;
            }
            if (!self.queued) {
                waiting_.push_back(worker);
                self.queued = true;
            }
            const auto ready = [&] {
                return self.handed || ending_ || exhausted_
                       || (!claiming_ && roomToClaim() && waiting_.front() == worker);
            };
            if (!ready())
                self.wake.wait(lock, stop_, ready);
        }
    }

    // After a worker claimed a piece: more workers are asked for while
    // threads are left, none waits for a piece and the pieces may not be
    // over, two after a worker's first piece and one after each later, so
    // their number doubles until all have started. The calling thread
    // starts them: a worker never holds a piece while a thread is made (the
    // system may take milliseconds to make one, and every piece after it
    // would wait).
    void askForWorkers(bool first)
    {
        if (exhausted_ || ending_ || startFailed_ || !waiting_.empty() || started_ + toStart_ >= bounds_.threads)
            return;
        toStart_ += std::min(first ? 2u : 1u, bounds_.threads - started_ - toStart_);
        if (delivererWaits_)
            deliverer_.notify_one();
    }

    void startWorkers(std::pair<unsigned, unsigned> which)
    {
        for (unsigned k = which.first; k < which.first + which.second; ++k) {
            try {
                workers_[k] = std::thread([this, k] { workOn(k); });
            } catch (const std::system_error&) {
                // Fewer work: those already started do it all.
                const std::lock_guard lock(mutex_);
                running_ -= which.first + which.second - k;
                startFailed_ = true;
                deliverer_.notify_all();
                return;
            }
        }
    }

    void workOn(unsigned worker)
    {
        bool first = true;
        for (;;) {
            std::optional<Claimed> claimed;
            {
                std::unique_lock lock(mutex_);
                claimed = nextPiece(lock, worker);
                if (!claimed)
                    break;
                askForWorkers(first);
                first = false;
            }

            Slot* const slot = claimed->slot;
            Emitter emitter(*this, claimed->number, *slot, worker);
            bool finished = false;
            std::exception_ptr error;
            try {
                finished = work_.work(claimed->piece, emitter);
            } catch (...) {
                error = std::current_exception();
            }
            const std::lock_guard lock(mutex_);
            slot->done = true;
            slot->error = error;
            slot->stopped = !finished && !error;
            if (!finished) {
                // Nothing after a piece that stopped short goes out.
                exhausted_ = true;
                wakeClaimants();
            }
            tellDeliverer(claimed->number);
        }
        const std::lock_guard lock(mutex_);
        --running_;
        deliverer_.notify_all();
    }

    bool headReady() const
    {
        const auto slot = slots_.find(delivering_);
        if (slot == slots_.end())
            return exhausted_ || running_ == 0;
        return !slot->second.parts.empty() || slot->second.done;
    }

    void deliverAll()
    {
        std::unique_lock lock(mutex_);
        for (;;) {
            const auto ready = [&] { return ending_ || toStart_ > 0 || headReady(); };
            delivererWaits_ = true;
            if (work_.idle) {
                if (!deliverer_.wait_for(lock, stop_, work_.idleAfter, ready) && !stop_.stop_requested()) {
                    delivererWaits_ = false;
                    lock.unlock();
                    work_.idle();
                    lock.lock();
                    continue;
                }
            } else {
                deliverer_.wait(lock, stop_, ready);
            }
            delivererWaits_ = false;
            if (stop_.stop_requested()) {
                endRun(InOrderEnd::Stopped);
                break;
            }
            if (ending_)
                break;
            if (toStart_ > 0) {
                const std::pair<unsigned, unsigned> which{started_, toStart_};
                started_ += toStart_;
                running_ += toStart_;
                toStart_ = 0;
                lock.unlock();
                startWorkers(which);
                lock.lock();
                continue;
            }
            const auto found = slots_.find(delivering_);
            if (found == slots_.end()) {
                // Nothing more was claimed: every piece is out.
                endRun(InOrderEnd::Finished);
                break;
            }
            Slot& slot = found->second;
            if (!slot.parts.empty()) {
                Part part = std::move(slot.parts.front());
                slot.parts.pop_front();
                --partsWaiting_;
                roomMade(slot);
                lock.unlock();
                bool accepted = false;
                try {
                    accepted = work_.deliver(part);
                } catch (...) {
                    lock.lock();
                    failure_ = std::current_exception();
                    endRun(InOrderEnd::Refused);
                    break;
                }
                lock.lock();
                if (!accepted) {
                    endRun(InOrderEnd::Refused);
                    break;
                }
                continue;
            }
            if (slot.error) {
                failure_ = slot.error;
                endRun(InOrderEnd::Stopped);
                break;
            }
            if (slot.stopped) {
                endRun(InOrderEnd::Stopped);
                break;
            }
            slots_.erase(found);
            delivering_.fetch_add(1, std::memory_order_relaxed);
            // Room for one more claim: the first waiting may make it.
            if (!claiming_ && !waiting_.empty())
                claimants_[waiting_.front()].wake.notify_one();
            // The next piece is delivered now: no longer held back.
            if (const auto next = slots_.find(delivering_); next != slots_.end() && next->second.waiting)
                next->second.room.notify_one();
        }
        ending_ = true;
        wakeClaimants();
        for (auto& [number, slot] : slots_)
            slot.room.notify_all();
    }

    InOrderBounds bounds_;
    std::stop_token stop_;
    const InOrderWork<Piece, Part>& work_;

    std::vector<std::thread> workers_; // by worker; started by those before
    std::mutex mutex_;                 // all below
    std::condition_variable_any deliverer_; // a part or the piece done, a worker ended, or the end
    bool delivererWaits_ = false;
    std::size_t partsWaiting_ = 0; // parts handed over and not yet taken
    std::map<std::uint64_t, Slot> slots_;   // claimed and not yet delivered whole
    std::uint64_t claimed_ = 0;
    std::atomic<std::uint64_t> delivering_{0}; // written under the lock
    bool claiming_ = false; // a worker is in claim()
    std::unique_ptr<Claimant[]> claimants_; // by worker
    std::deque<unsigned> waiting_;          // workers waiting for a piece, first come first
    unsigned started_ = 0;
    unsigned toStart_ = 0; // asked for, for the calling thread to start
    bool startFailed_ = false;
    bool exhausted_ = false; // no piece is claimed any more
    bool ending_ = false;
    std::optional<InOrderEnd> end_;
    std::exception_ptr failure_;
    unsigned running_ = 0; // workers started and not yet ended
};

} // namespace detail

// Runs `work`: pieces claimed in order and worked out on up to
// bounds.threads workers, started as claimed pieces call for them (a run
// of one piece starts at most three), their parts delivered on the calling
// thread in the order of the pieces, each part as soon as it and all
// before it are there. At most
// bounds.window pieces are claimed beyond the one being delivered, and a
// worker waits while its piece holds bounds.partsAhead parts, or while its
// piece is ahead and the pieces hold bounds.partsWaiting parts in all, so
// memory stays bounded however the work is spread. Threads sleep on
// condition variables, never spin. A stop requested through `stop` ends the
// run at once: nothing more is delivered, waiting workers wake, and the
// work polls the same token to end its piece. An exception from claim or
// work is thrown again here at its place in the order, once the parts
// before it are delivered and every thread has ended; one from deliver at
// once. Returns how the run ended: every piece delivered; stopped (by the
// token, or a piece that stopped short or threw); or refused by deliver.
template <class Piece, class Part>
InOrderEnd runInOrder(const InOrderBounds& bounds, std::stop_token stop, const InOrderWork<Piece, Part>& work)
{
    return detail::InOrderRun<Piece, Part>(bounds, std::move(stop), work).run();
}

// The same for pieces of one result each: `compute` gives it, or nothing when
// it was stopped.
template <class Piece, class Result>
InOrderEnd runInOrder(unsigned threads, std::size_t window, const std::function<std::optional<Piece>()>& claim,
                      const std::function<std::optional<Result>(const Piece&)>& compute,
                      const std::function<bool(Result&)>& deliver, std::stop_token stop = {})
{
    const InOrderWork<Piece, Result> work{
        claim,
        [&](Piece& piece, InOrderEmitter<Result>& emit) {
            std::optional<Result> result = compute(piece);
            if (!result)
                return false;
            emit(std::move(*result));
            return true;
        },
        deliver,
        {},
    };
    return runInOrder<Piece, Result>({threads, window, 2}, std::move(stop), work);
}

// Runs every task, each on a worker, `threads` at a time, and returns once
// all have ended; an exception is thrown again here, the first in the tasks'
// order.
inline void runEach(std::span<const std::function<void()>> tasks, unsigned threads)
{
    std::size_t next = 0;
    const InOrderWork<std::size_t, bool> work{
        [&]() -> std::optional<std::size_t> {
            if (next == tasks.size())
                return std::nullopt;
            return next++;
        },
        [&](std::size_t& task, InOrderEmitter<bool>&) {
            tasks[task]();
            return true;
        },
        [](bool&) { return true; },
        {},
    };
    runInOrder<std::size_t, bool>({threads, tasks.size(), 1}, {}, work);
}

} // namespace qm
