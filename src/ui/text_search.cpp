#include "text_search.h"

#include <algorithm>
#include <functional>
#include <vector>

namespace qm::ui {

namespace {

// Read at a time.
constexpr qint64 blockBytes = qint64{4} << 20;

char foldAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool continuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

// Finds the matches in one block of bytes. A needle of ASCII characters, or
// any needle when case matters, is found byte by byte (case folding of
// ASCII letters never meets the bytes of other characters in UTF-8); any
// other needle without case is found in the decoded text.
class Matcher {
public:
    Matcher(const QString& text, bool matchCase)
        : text_(text), bytes_(text.toUtf8()), matchCase_(matchCase),
          decoded_(!matchCase && std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x80; })),
          exact_(bytes_.constBegin(), bytes_.constEnd()),
          folded_(bytes_.constBegin(), bytes_.constEnd(), [](char c) { return std::hash<char>()(foldAscii(c)); },
                  [](char a, char b) { return foldAscii(a) == foldAscii(b); })
    {
    }
    // The searchers point into the needle's bytes.
    Matcher(const Matcher&) = delete;
    Matcher& operator=(const Matcher&) = delete;

    // Bytes a match may reach beyond where it starts, less one.
    qint64 overlap() const { return decoded_ ? 4 * text_.size() : bytes_.size() - 1; }

    // Calls found(start, length) for every match in `block` that starts
    // before `limit`, in order, until it returns false.
    template <class Found> void scan(const QByteArray& block, qint64 limit, const Found& found) const
    {
        if (decoded_) {
            scanDecoded(block, limit, found);
            return;
        }
        const char* const begin = block.constData();
        const char* const end = begin + block.size();
        for (const char* at = begin; at < end;) {
            const char* hit = matchCase_ ? std::search(at, end, exact_) : std::search(at, end, folded_);
            if (hit == end || hit - begin >= limit || !found(hit - begin, bytes_.size()))
                return;
            at = hit + 1;
        }
    }

private:
    template <class Found> void scanDecoded(const QByteArray& block, qint64 limit, const Found& found) const
    {
        // Whole characters only, from the first that starts in the block.
        qsizetype first = 0;
        while (first < block.size() && continuationByte(block.at(first)))
            ++first;
        const QString decoded = QString::fromUtf8(block.constData() + first, block.size() - first);
        qsizetype chars = 0;
        qint64 bytes = first;
        for (qsizetype at = decoded.indexOf(text_, 0, Qt::CaseInsensitive); at >= 0;
             at = decoded.indexOf(text_, at + 1, Qt::CaseInsensitive)) {
            bytes += QStringView(decoded).mid(chars, at - chars).toUtf8().size();
            chars = at;
            const qint64 length = QStringView(decoded).mid(at, text_.size()).toUtf8().size();
            if (bytes >= limit || !found(bytes, length))
                return;
        }
    }

    QString text_;
    QByteArray bytes_;
    bool matchCase_;
    bool decoded_;
    std::boyer_moore_horspool_searcher<const char*> exact_;
    std::boyer_moore_horspool_searcher<const char*, std::function<std::size_t(char)>, std::function<bool(char, char)>>
        folded_;
};

class Search {
public:
    Search(const TextReader& reader, const Matcher& matcher, const std::atomic<bool>& cancel,
           SearchProgress& progress)
        : reader_(reader), matcher_(matcher), cancel_(cancel), progress_(progress)
    {
    }

    // The first match that starts in [from, to).
    SearchHit first(qint64 from, qint64 to)
    {
        for (qint64 at = from; at < to && !cancel_.load(std::memory_order_relaxed); at += blockBytes) {
            const qint64 starts = std::min(blockBytes, to - at);
            SearchHit hit;
            matcher_.scan(read(at, starts), starts, [&](qint64 start, qint64 length) {
                hit = {at + start, length, false};
                return false;
            });
            if (hit.found())
                return hit;
        }
        return {};
    }

    // The last match that starts in [from, to).
    SearchHit last(qint64 from, qint64 to)
    {
        for (qint64 end = to; end > from && !cancel_.load(std::memory_order_relaxed);) {
            const qint64 at = std::max(from, end - blockBytes);
            SearchHit hit;
            matcher_.scan(read(at, end - at), end - at, [&](qint64 start, qint64 length) {
                hit = {at + start, length, false};
                return true;
            });
            if (hit.found())
                return hit;
            end = at;
        }
        return {};
    }

private:
    // The bytes where matches may start, and the overlap after them; one
    // buffer for every block.
    const QByteArray& read(qint64 at, qint64 starts)
    {
        block_.resize(static_cast<qsizetype>(std::min(starts + matcher_.overlap(), reader_.size() - at)));
        block_.truncate(static_cast<qsizetype>(reader_.read(at, block_.data(), block_.size())));
        progress_.done.fetch_add(starts, std::memory_order_relaxed);
        return block_;
    }

    QByteArray block_;
    const TextReader& reader_;
    const Matcher& matcher_;
    const std::atomic<bool>& cancel_;
    SearchProgress& progress_;
};

} // namespace

SearchHit searchText(const TextReader& reader, const SearchRequest& request, const std::atomic<bool>& cancel,
                     SearchProgress& progress)
{
    const qint64 size = reader.size();
    progress.done.store(0);
    progress.total.store(size);
    if (request.text.isEmpty() || size == 0)
        return {};
    const Matcher matcher(request.text, request.matchCase);
    Search search(reader, matcher, cancel, progress);
    const qint64 from = std::clamp<qint64>(request.from, 0, size);
    SearchHit hit = request.backward ? search.last(0, from) : search.first(from, size);
    if (!hit.found() && !cancel.load()) {
        hit = request.backward ? search.last(from, size) : search.first(0, from);
        hit.wrapped = hit.found();
    }
    if (cancel.load())
        return {};
    return hit;
}

} // namespace qm::ui
