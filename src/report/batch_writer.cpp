#include "report/batch_writer.h"

#include <system_error>

namespace qm {

BatchWriter::BatchWriter(const ReportFile& file) : file_(file)
{
    try {
        thread_ = std::thread([this] { writeAll(); });
    } catch (const std::system_error&) {
    }
}

void BatchWriter::writeNow(const std::string& batch)
{
    if (failed() || batch.empty())
        return;
    if (const int error = writeWholeLines(file_, batch); error != 0) {
        errorNumber_ = error;
        failed_.store(true, std::memory_order_release);
    }
}

void BatchWriter::write(std::string& batch)
{
    if (!thread_.joinable()) {
        writeNow(batch);
        batch.clear();
        return;
    }
    std::unique_lock lock(mutex_);
    changed_.wait(lock, [&] { return !full_; });
    std::swap(waiting_, batch);
    full_ = true;
    batch.clear();
    changed_.notify_all();
}

void BatchWriter::writeAll()
{
    std::string writing;
    for (;;) {
        {
            std::unique_lock lock(mutex_);
            changed_.wait(lock, [&] { return full_ || finishing_; });
            if (!full_)
                return;
            std::swap(writing, waiting_);
            full_ = false;
            changed_.notify_all();
        }
        writeNow(writing);
        writing.clear();
    }
}

int BatchWriter::finish()
{
    if (thread_.joinable()) {
        {
            const std::lock_guard lock(mutex_);
            finishing_ = true;
        }
        changed_.notify_all();
        thread_.join();
    }
    return failed() ? errorNumber_ : 0;
}

} // namespace qm
