#include "commands/write_behind.h"

namespace qm {

namespace {

constexpr std::size_t batchCount = 3;

} // namespace

WriteBehind::WriteBehind(Write write) : write_(std::move(write)), batches_(batchCount)
{
    for (Batch& batch : batches_)
        free_.push_back(&batch);
    thread_ = std::thread([this] { writeAll(); });
}

void WriteBehind::abandon()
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

void WriteBehind::writeAll()
{
    for (;;) {
        Batch* batch = nullptr;
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return abandoned_ || finishing_ || !full_.empty(); });
            if (abandoned_ || full_.empty())
                return;
            batch = full_.front();
            full_.pop_front();
        }
        try {
            write_(*batch);
        } catch (...) {
            {
                const std::lock_guard lock(mutex_);
                error_ = std::current_exception();
            }
            changed_.notify_all();
            return;
        }
        batch->used = 0;
        batch->numbers = 0;
        {
            const std::lock_guard lock(mutex_);
            free_.push_back(batch);
        }
        changed_.notify_all();
    }
}

WriteBehind::Batch* WriteBehind::freeBatch()
{
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return error_ || !free_.empty(); });
    if (error_)
        return nullptr;
    Batch* batch = free_.front();
    free_.pop_front();
    return batch;
}

void WriteBehind::handOver(Batch* batch)
{
    {
        const std::lock_guard lock(mutex_);
        full_.push_back(batch);
    }
    changed_.notify_all();
}

void WriteBehind::finish()
{
    {
        const std::lock_guard lock(mutex_);
        finishing_ = true;
    }
    changed_.notify_all();
    thread_.join();
    if (error_)
        std::rethrow_exception(error_);
}

} // namespace qm
