#pragma once
#include "text_reader.h"

#include <QString>

#include <atomic>

namespace qm::ui {

struct SearchRequest {
    QString text;
    bool matchCase = false;
    // Forward: the first match at or after `from`; backward: the last one
    // that starts before it. Either goes round the end of the text to the
    // other side when there is none.
    qint64 from = 0;
    bool backward = false;
};

struct SearchHit {
    qint64 start = -1; // -1: not found
    qint64 length = 0;
    // Found only after going round the end of the text.
    bool wrapped = false;

    bool found() const { return start >= 0; }
};

// How far a search has come: bytes read of those it will read at most.
struct SearchProgress {
    std::atomic<qint64> done{0};
    std::atomic<qint64> total{0};
};

// Searches the bytes of `reader` (UTF-8 text) for `request.text`, in blocks,
// so that memory stays small for a text of any size. Without matchCase,
// letters match whatever their case (Unicode case folding). Ends early with
// nothing found once `cancel` is set. Linear in the bytes read.
SearchHit searchText(const TextReader& reader, const SearchRequest& request, const std::atomic<bool>& cancel,
                     SearchProgress& progress);

} // namespace qm::ui
