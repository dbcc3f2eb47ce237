#include "commands/read_ahead.h"

namespace qm {

namespace {

constexpr std::size_t batchCount = 3;

} // namespace

ReadAhead::ReadAhead(Read read) : read_(std::move(read)), batches_(batchCount)
{
    for (Batch& batch : batches_)
        free_.push_back(&batch);
    thread_ = std::thread([this] { readAll(); });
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
    changed_.wait(lock, [&] { return ended_ || !full_.empty(); });
    if (!full_.empty()) {
        Batch* batch = full_.front();
        full_.pop_front();
        return batch;
    }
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
    if (!thread_.joinable())
        return;
    {
        const std::lock_guard lock(mutex_);
        abandoned_ = true;
    }
    changed_.notify_all();
    thread_.join();
}

} // namespace qm
