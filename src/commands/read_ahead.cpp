/*
 * Moves a fixed set of batches between a reading thread, optional preparing threads and the
 * caller. A batch goes from free_ to full_, then, with preparing, through prepared_, and on to the
 * caller, who gives it back to free_. One mutex guards the queues, counters and flags, and one
 * condition variable serves all waiters, so each checks its own condition again on waking. Errors
 * are stored by the thread that met them and thrown from next().
 */
#include "commands/read_ahead.h"

#include <algorithm>

namespace qm {

namespace {

// One for each thread and two waiting between them.
constexpr std::size_t sparePerStage = 2;

} // namespace

ReadAhead::ReadAhead(Read read, Prepare prepare, unsigned preparers)
    : read_(std::move(read)), prepare_(std::move(prepare)),
      batches_((prepare_ ? std::max(preparers, 1u) : 0u) + 2 + sparePerStage)
{
    // With 3 preparing threads there are 3 + 2 + 2 = 7 batches, without preparing 0 + 2 + 2 = 4.
    // The vector never grows afterwards, so the pointers stay valid. The queue is filled before
    // the reading thread starts asking for batches.
    for (Batch& batch : batches_)
        free_.push_back(&batch);
    thread_ = std::thread([this] { readAll(); });
    if (prepare_) {
        // Counted down by the threads as they end, which may be at once.
        const unsigned count = std::max(preparers, 1u);
        preparing_ = count;
        for (unsigned k = 0; k < count; ++k)
            preparers_.emplace_back([this, k] { prepareAll(k); });
    }
}

void ReadAhead::readAll()
{
    std::exception_ptr error;
    try {
        read_(*this);
    } catch (...) {
        error = std::current_exception();
    }
    {
        const std::lock_guard lock(mutex_);
        error_ = error;
        ended_ = true;
    }
    changed_.notify_all();
}

void ReadAhead::prepareAll(unsigned preparer)
{
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            // The end of the reading wakes the thread but does not stop it while full_ still holds
            // batches.
            changed_.wait(lock, [&] { return abandoned_ || prepareError_ || ended_ || !full_.empty(); });
            // After an error nothing later is handed on; the batches taken
            // before it still are.
            if (abandoned_ || prepareError_ || full_.empty())
                break;
            batch = full_.front();
            full_.pop_front();
        }
        std::exception_ptr error;
        try {
            prepare_(*batch, preparer);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            if (!error) {
                prepared_.emplace(batch->sequence, batch);
            } else {
                // Several threads may fail, and the lowest sequence wins: with failures at 5 and
                // then 3, the caller gets batches 0 to 2 and then the error of 3.
                if (!prepareError_ || batch->sequence < prepareErrorAt_) {
                    prepareError_ = error;
                    prepareErrorAt_ = batch->sequence;
                }
                free_.push_back(batch);
            }
        }
        changed_.notify_all();
    }
    {
        const std::lock_guard lock(mutex_);
        --preparing_;
    }
    changed_.notify_all();
}

ReadAhead::Batch* ReadAhead::freeBatch()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return abandoned_ || !free_.empty(); });
    if (abandoned_)
        return nullptr;
    Batch* batch = free_.front();
    free_.pop_front();
    return batch;
}

void ReadAhead::handOver(Batch* batch)
{
    {
        const std::lock_guard lock(mutex_);
        // Numbering and queueing under one lock keep full_ in sequence order, which next() relies
        // on.
        batch->sequence = handedOver_++;
        full_.push_back(batch);
    }
    changed_.notify_all();
}

ReadAhead::Batch* ReadAhead::next()
{
    std::unique_lock lock(mutex_);
    if (!prepare_) {
        changed_.wait(lock, [&] { return ended_ || !full_.empty(); });
        if (!full_.empty()) {
            Batch* batch = full_.front();
            full_.pop_front();
            ++taken_;
            return batch;
        }
    } else {
        const auto failedHere = [&] { return prepareError_ && taken_ >= prepareErrorAt_; };
        // Batches leave full_ in order, so when one fails, every earlier one is already with a
        // thread or done, and waiting for it will end.
        changed_.wait(lock, [&] { return prepared_.contains(taken_) || failedHere() || preparing_ == 0; });
        if (const auto found = prepared_.find(taken_); found != prepared_.end() && !failedHere()) {
            Batch* batch = found->second;
            prepared_.erase(found);
            ++taken_;
            return batch;
        }
        if (prepareError_)
            std::rethrow_exception(prepareError_);
    }
    if (error_)
        std::rethrow_exception(error_);
    return nullptr;
}

void ReadAhead::giveBack(Batch* batch)
{
    // Only the counters are reset; the graphs stay so that their storage is reused. No lock is
    // needed yet, as the batch is in no queue.
    batch->used = 0;
    batch->numbers = 0;
    {
        const std::lock_guard lock(mutex_);
        free_.push_back(batch);
    }
    changed_.notify_all();
}

void ReadAhead::abandon()
{
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
    // The joinable tests let the destructor come here again after an explicit call.
    if (thread_.joinable())
        thread_.join();
    for (std::thread& preparer : preparers_)
        if (preparer.joinable())
            preparer.join();
}

} // namespace qm
