#include "commands/read_ahead.h"

namespace qm {

namespace {

// One for each stage and one waiting between two of them.
constexpr std::size_t batchCount = 4;

} // namespace

ReadAhead::ReadAhead(Read read, Prepare prepare)
    : read_(std::move(read)), prepare_(std::move(prepare)), batches_(batchCount)
{
    for (Batch& batch : batches_)
        free_.push_back(&batch);
    thread_ = std::thread([this] { readAll(); });
    if (prepare_)
        preparing_ = std::thread([this] { prepareAll(); });
}

void ReadAhead::prepareAll()
{
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return abandoned_ || ended_ || !full_.empty(); });
            if (abandoned_ || full_.empty())
                break;
            batch = full_.front();
            full_.pop_front();
        }
        std::exception_ptr error;
        try {
            prepare_(*batch);
        } catch (...) {
            error = std::current_exception();
        }
        {
            const std::lock_guard lock(mutex_);
            if (error) {
                // The batches after this one are never handed on.
                prepareError_ = error;
                free_.push_back(batch);
            } else {
                prepared_.push_back(batch);
            }
        }
        changed_.notify_all();
        if (error)
            break;
    }
    {
        const std::lock_guard lock(mutex_);
        preparingEnded_ = true;
    }
    changed_.notify_all();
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
        full_.push_back(batch);
    }
    changed_.notify_all();
}

ReadAhead::Batch* ReadAhead::next()
{
    std::unique_lock lock(mutex_);
    std::deque<Batch*>& ready = prepare_ ? prepared_ : full_;
    const bool& done = prepare_ ? preparingEnded_ : ended_;
    changed_.wait(lock, [&] { return done || !ready.empty(); });
    if (!ready.empty()) {
        Batch* batch = ready.front();
        ready.pop_front();
        return batch;
    }
    if (prepareError_)
        std::rethrow_exception(prepareError_);
    if (error_)
        std::rethrow_exception(error_);
    return nullptr;
}

void ReadAhead::giveBack(Batch* batch)
{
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
    if (!thread_.joinable() && !preparing_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
    for (std::thread* thread : {&thread_, &preparing_})
        if (thread->joinable())
            thread->join();
}

} // namespace qm
