#pragma once
#include <QByteArray>
#include <QString>
#include <QStringView>

namespace qm::ui {

// The bytes a text pane shows, as UTF-8 text whose lines end at '\n' (a
// '\r' before it is not part of the line); a text that ends with '\n' ends
// with an empty line, as in a text view. Offsets are byte offsets.
class TextSource {
public:
    virtual ~TextSource() = default;

    virtual qint64 size() const = 0;
    // Up to `length` bytes from `offset`; fewer at the end.
    virtual QByteArray read(qint64 offset, qint64 length) const = 0;
    // The start of the line that holds `offset` (0 <= offset <= size()).
    virtual qint64 lineStart(qint64 offset) const = 0;
    // Where the line that starts at `start` ends: its '\n', or size() for
    // the last line.
    virtual qint64 lineEnd(qint64 start) const = 0;

    // The start of the next line, or -1 after the last one.
    qint64 nextLine(qint64 start) const
    {
        const qint64 end = lineEnd(start);
        return end < size() ? end + 1 : -1;
    }
};

inline QString decodeText(const QByteArray& bytes) { return QString::fromUtf8(bytes); }
// How many bytes `text` takes once encoded, the inverse of decodeText.
inline qint64 encodedSize(QStringView text) { return text.toUtf8().size(); }

} // namespace qm::ui
