#include "edit_buffer.h"

#include <algorithm>
#include <cstring>

namespace qm::ui {

namespace {
// The least gap made when the text grows past it.
constexpr qint64 leastGap = qint64{64} << 10;
} // namespace

EditBuffer::EditBuffer(QByteArray bytes) { adopt(std::move(bytes)); }

void EditBuffer::adopt(QByteArray bytes)
{
    buffer_ = std::move(bytes);
    gapStart_ = gapEnd_ = buffer_.size();
    // Spare capacity is the gap, without copying the text (a text shared
    // with another owner is copied at its first edit anyway).
    if (buffer_.isDetached() && buffer_.capacity() > buffer_.size()) {
        buffer_.resize(buffer_.capacity());
        gapEnd_ = buffer_.size();
    }
}

QByteArray EditBuffer::read(qint64 offset, qint64 length) const
{
    offset = std::clamp<qint64>(offset, 0, size());
    length = std::clamp<qint64>(length, 0, size() - offset);
    QByteArray bytes;
    bytes.reserve(length);
    const char* data = buffer_.constData();
    if (offset < gapStart_) {
        const qint64 before = std::min(length, gapStart_ - offset);
        bytes.append(data + offset, before);
        offset += before;
        length -= before;
    }
    if (length > 0)
        bytes.append(data + place(offset), length);
    return bytes;
}

qint64 EditBuffer::lineStart(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, size());
    const char* data = buffer_.constData();
    // After the gap first, then before it.
    if (offset > gapStart_) {
        const qint64 from = gapEnd_, to = place(offset);
        if (const void* found = memrchr(data + from, '\n', static_cast<std::size_t>(to - from)))
            return static_cast<const char*>(found) - data - gap() + 1;
        offset = gapStart_;
    }
    if (const void* found = memrchr(data, '\n', static_cast<std::size_t>(offset)))
        return static_cast<const char*>(found) - data + 1;
    return 0;
}

qint64 EditBuffer::lineEnd(qint64 start) const
{
    start = std::clamp<qint64>(start, 0, size());
    const char* data = buffer_.constData();
    if (start < gapStart_) {
        if (const void* found = std::memchr(data + start, '\n', static_cast<std::size_t>(gapStart_ - start)))
            return static_cast<const char*>(found) - data;
        start = gapStart_;
    }
    const qint64 from = place(start);
    if (const void* found = std::memchr(data + from, '\n', static_cast<std::size_t>(buffer_.size() - from)))
        return static_cast<const char*>(found) - data - gap();
    return size();
}

void EditBuffer::moveGap(qint64 offset)
{
    char* data = buffer_.data();
    if (offset < gapStart_) {
        const qint64 moved = gapStart_ - offset;
        std::memmove(data + gapEnd_ - moved, data + offset, static_cast<std::size_t>(moved));
        gapStart_ -= moved;
        gapEnd_ -= moved;
    } else if (offset > gapStart_) {
        const qint64 moved = offset - gapStart_;
        std::memmove(data + gapStart_, data + gapEnd_, static_cast<std::size_t>(moved));
        gapStart_ += moved;
        gapEnd_ += moved;
    }
}

void EditBuffer::makeRoom(qint64 bytes)
{
    if (gap() >= bytes)
        return;
    // Grows by a share of the text, so that typing at one place costs a
    // copy now and then, not one per key.
    const qint64 grown = std::max({bytes, leastGap, size() / 8});
    const qint64 after = buffer_.size() - gapEnd_;
    buffer_.resize(buffer_.size() + grown - gap());
    char* data = buffer_.data();
    std::memmove(data + buffer_.size() - after, data + gapEnd_, static_cast<std::size_t>(after));
    gapEnd_ = buffer_.size() - after;
}

QByteArray EditBuffer::replace(qint64 offset, qint64 length, QByteArray bytes)
{
    offset = std::clamp<qint64>(offset, 0, size());
    length = std::clamp<qint64>(length, 0, size() - offset);
    QByteArray removed;
    if (offset == 0 && length == size()) {
        // Everything goes: the text itself becomes what was removed.
        moveGap(size());
        removed = std::move(buffer_);
        removed.truncate(length);
        adopt(std::move(bytes));
        return removed;
    }
    removed = read(offset, length);
    moveGap(offset);
    gapEnd_ += length;
    makeRoom(bytes.size());
    std::memcpy(buffer_.data() + gapStart_, bytes.data(), static_cast<std::size_t>(bytes.size()));
    gapStart_ += bytes.size();
    return removed;
}

std::pair<QByteArrayView, QByteArrayView> EditBuffer::runs() const
{
    const char* data = buffer_.constData();
    return {QByteArrayView(data, gapStart_), QByteArrayView(data + gapEnd_, buffer_.size() - gapEnd_)};
}

bool EditBuffer::equals(QByteArrayView bytes) const
{
    const auto [before, after] = runs();
    return bytes.size() == size() && bytes.first(before.size()) == before && bytes.sliced(before.size()) == after;
}

QByteArray EditBuffer::bytes() const
{
    const auto [before, after] = runs();
    QByteArray all;
    all.reserve(size());
    all.append(before);
    all.append(after);
    return all;
}

} // namespace qm::ui
