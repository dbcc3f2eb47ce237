/*
 * Gives access by byte offset to a text held in memory or in an open file, without loading a large
 * file whole. Line searches and shorter reads go through block(), which keeps a few recently used
 * blocks, while long reads go straight to the source. The size is taken once, at opening, so the
 * readers check for blocks that turn out shorter than expected.
 */
#include "report_text.h"

#include "window_texts.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qm::ui {

namespace {

constexpr qint64 blockSize = 64 * 1024;
constexpr std::size_t blocksKept = 8;

} // namespace

ReportText::ReportText(const QString& text) : memory_(text.toUtf8()), size_(memory_.size()) {}

ReportText::ReportText(ReportText&&) noexcept = default;
ReportText& ReportText::operator=(ReportText&&) noexcept = default;
ReportText::~ReportText() = default;

// Keeps the latest used block in front, so the one dropped from a full list is the one unused for
// longest. The returned reference points into that list and holds only until the next call, which
// may reorder it.
const QByteArray& ReportText::block(qint64 index) const
{
    const auto found = std::find_if(blocks_.begin(), blocks_.end(), [&](const Block& b) { return b.index == index; });
    if (found != blocks_.end()) {
        std::rotate(blocks_.begin(), found, found + 1);
        return blocks_.front().bytes;
    }
    const qint64 from = index * blockSize;
    // The last block is shorter: of 150000 bytes, block 2 starts at 131072 and holds 18928.
    const qint64 length = std::clamp<qint64>(size_ - from, 0, blockSize);
    QByteArray bytes;
    if (file_) {
        if (file_->seek(from))
            bytes = file_->read(length);
    } else {
        bytes = memory_.mid(from, length);
    }
    if (blocks_.size() == blocksKept)
        blocks_.pop_back();
    blocks_.insert(blocks_.begin(), Block{index, std::move(bytes)});
    return blocks_.front().bytes;
}

QByteArray ReportText::read(qint64 offset, qint64 length) const
{
    offset = std::clamp<qint64>(offset, 0, size_);
    length = std::clamp<qint64>(length, 0, size_ - offset);
    QByteArray bytes;
    if (length > 2 * blockSize) {
        // Too long to go through the kept blocks without pushing them all out.
        if (file_) {
            if (file_->seek(offset))
                bytes = file_->read(length);
        } else {
            bytes = memory_.mid(offset, length);
        }
        return bytes;
    }
    bytes.reserve(length);
    // Each round copies up to the next block border: 10 bytes from offset 65530 are 6 from block 0
    // and 4 from block 1.
    for (qint64 at = offset; at < offset + length;) {
        const QByteArray& b = block(at / blockSize);
        const qint64 within = at % blockSize;
        const qint64 take = std::min(offset + length - at, blockSize - within);
        if (within >= b.size())
            break; // the file has shrunk
        bytes.append(b.constData() + within, std::min<qint64>(take, b.size() - within));
        if (b.size() < blockSize && within + take > b.size())
            break;
        at += take;
    }
    return bytes;
}

// Looks backwards from the byte before the offset, so a line break at the offset still belongs to
// the line it ends. In "ab\ncd", offset 4 gives 3 and offset 2 gives 0.
qint64 ReportText::lineStart(qint64 offset) const
{
    offset = std::clamp<qint64>(offset, 0, size_);
    for (qint64 end = offset; end > 0;) {
        const qint64 index = (end - 1) / blockSize;
        const QByteArray& b = block(index);
        const qint64 from = std::min<qint64>(end - 1 - index * blockSize, b.size() - 1);
        if (from >= 0) {
            const qsizetype found = b.lastIndexOf('\n', from);
            if (found >= 0)
                return index * blockSize + found + 1;
        }
        end = index * blockSize;
    }
    return 0;
}

// Gives the offset of the line break itself, or the text's size for a last line without one: in
// "ab\ncd", 0 gives 2 and 3 gives 5.
qint64 ReportText::lineEnd(qint64 start) const
{
    for (qint64 at = std::clamp<qint64>(start, 0, size_); at < size_;) {
        const qint64 index = at / blockSize;
        const QByteArray& b = block(index);
        const qint64 within = at - index * blockSize;
        if (within >= b.size())
            return size_; // the file has shrunk: the rest is one empty line
        const qsizetype found = b.indexOf('\n', within);
        if (found >= 0)
            return index * blockSize + found;
        at = (index + 1) * blockSize;
    }
    return size_;
}

qint64 ReportText::heldBytes() const
{
    qint64 held = memory_.capacity();
    for (const Block& b : blocks_)
        held += b.bytes.capacity();
    return held;
}

TextReader ReportText::reader() const
{
    return file_ ? TextReader::ofFile(file_->handle(), size_) : TextReader::ofMemory(memory_);
}

ReportOpening openReportText(const QString& path)
{
    const QFileInfo info(path);
    // Pipes and devices are turned away before opening, since opening a pipe can block until a
    // writer appears. Directories pass on to open(), whose failure supplies the message.
    if (info.exists() && !info.isFile() && !info.isDir())
        return {std::nullopt, text::cannotOpen(path, QString::fromLocal8Bit(std::strerror(ENXIO)))};
    auto file = std::make_unique<QFile>(path);
    if (!file->open(QIODevice::ReadOnly))
        return {std::nullopt, text::cannotOpen(path, file->errorString())};
    ReportText shown;
    shown.size_ = file->size();
    shown.file_ = std::move(file);
    return {std::move(shown), {}};
}

} // namespace qm::ui
