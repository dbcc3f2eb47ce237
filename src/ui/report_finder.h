#pragma once
#include "text_search.h"

#include <QObject>

#include <atomic>
#include <thread>

namespace qm::ui {

// Runs one search of a shown text at a time, on a thread of its own, and
// tells the result on the thread that started it.
class ReportFinder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~ReportFinder() override;

    // Starts a search, ending the one going on.
    void start(TextReader reader, SearchRequest request);
    // Ends the search going on, if any; it tells nothing.
    void cancel();
    bool running() const { return worker_.joinable(); }
    // Of the text to search, the part searched so far, in thousandths.
    int permille() const;

signals:
    void finished(qm::ui::SearchHit hit);

private:
    void finish(quint64 search, SearchHit hit);

    std::thread worker_;
    std::atomic<bool> cancel_{false};
    SearchProgress progress_;
    // Counts the searches, so that the word of one already cancelled is
    // not taken for the next one's.
    quint64 search_ = 0;
};

} // namespace qm::ui
