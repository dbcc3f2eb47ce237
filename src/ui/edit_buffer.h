#pragma once
#include "text_source.h"

#include <QByteArray>
#include <QByteArrayView>

#include <utility>

namespace qm::ui {

// The Editor's text: its bytes with a gap at the place of the last edit, so
// that typing costs the length of what is typed and an edit elsewhere the
// distance moved, never the whole text. Reading is safe from several
// threads at once while nobody edits.
class EditBuffer : public TextSource {
public:
    // Takes `bytes` as they are; spare capacity becomes the gap.
    explicit EditBuffer(QByteArray bytes = {});

    qint64 size() const override { return buffer_.size() - gap(); }
    QByteArray read(qint64 offset, qint64 length) const override;
    qint64 lineStart(qint64 offset) const override;
    qint64 lineEnd(qint64 start) const override;

    // Replaces `length` bytes from `offset` with `bytes`; returns the bytes
    // that were there. Replacing the whole text takes `bytes` as they are
    // and gives the old text back as it was held: deleting everything and
    // undoing that cost no copy.
    QByteArray replace(qint64 offset, qint64 length, QByteArray bytes);
    // The text before and after the gap, in order.
    std::pair<QByteArrayView, QByteArrayView> runs() const;
    bool equals(QByteArrayView bytes) const;
    // The whole text, copied.
    QByteArray bytes() const;
    // The bytes kept, the gap included.
    qint64 heldBytes() const { return buffer_.capacity(); }

private:
    qint64 gap() const { return gapEnd_ - gapStart_; }
    // Where the byte at `offset` of the text lies in buffer_.
    qint64 place(qint64 offset) const { return offset < gapStart_ ? offset : offset + gap(); }
    void moveGap(qint64 offset);
    void makeRoom(qint64 bytes);
    void adopt(QByteArray bytes);

    // [0, gapStart_) and [gapEnd_, size) of buffer_ hold the text.
    QByteArray buffer_;
    qint64 gapStart_ = 0;
    qint64 gapEnd_ = 0;
};

} // namespace qm::ui
