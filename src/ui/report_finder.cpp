/*
 * Runs a text search on a worker thread, which posts its hit back through the event queue to be
 * announced on the finder's own thread.
 */
#include "report_finder.h"

namespace qm::ui {

ReportFinder::~ReportFinder() { cancel(); }

void ReportFinder::start(TextReader reader, SearchRequest request)
{
    cancel();
    cancel_.store(false);
    progress_.done.store(0);
    progress_.total.store(reader.size());
    const quint64 search = search_;
    worker_ = std::thread([this, search, reader = std::move(reader), request = std::move(request)] {
        const SearchHit hit = searchText(reader, request, cancel_, progress_);
        QMetaObject::invokeMethod(this, [this, search, hit] { finish(search, hit); }, Qt::QueuedConnection);
    });
}

void ReportFinder::cancel()
{
    // Raised even when the worker has already posted its hit: joining cannot take back a queued
    // finish(), but its old number no longer matches.
    ++search_;
    if (!worker_.joinable())
        return;
    cancel_.store(true);
    worker_.join();
}

void ReportFinder::finish(quint64 search, SearchHit hit)
{
    if (search != search_ || !worker_.joinable())
        return;
    worker_.join();
    emit finished(hit);
}

int ReportFinder::permille() const
{
    const qint64 total = progress_.total.load(std::memory_order_relaxed);
    const qint64 done = progress_.done.load(std::memory_order_relaxed);
    // For example, 300 of 1200 gives 250; an empty text gives 0.
    return total > 0 ? static_cast<int>(std::min<qint64>(1000, done * 1000 / total)) : 0;
}

} // namespace qm::ui
