/*
 * Reads a file into memory with its line breaks made LF, and writes an EditBuffer back with CR LF,
 * both in blocks so that progress can be shown and extra memory stays small. Reading carries a CR
 * from one block to the next, as a pair may be split between them. Writing goes to a QSaveFile,
 * which takes the target's place only at commit(), after the last block. Failures come back as
 * message texts.
 */
#include "text_file.h"

#include "window_texts.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <cerrno>
#include <cstring>

namespace qm::ui {

namespace {

constexpr qint64 blockBytes = qint64{1} << 20;

// Rounds up, so one byte over a block counts as two and an empty file as none; the cap keeps the
// result within int.
int blocksOf(qint64 bytes) { return static_cast<int>(std::min<qint64>((bytes + blockBytes - 1) / blockBytes, 1 << 30)); }

QString systemReason(int error) { return QString::fromLocal8Bit(std::strerror(error)); }

// Appends `bytes` to `to` with each CR LF and each lone CR made LF; a CR at
// the end waits in `carriageReturn` for what follows.
void appendWithLineFeeds(QByteArray& to, QByteArrayView bytes, bool& carriageReturn)
{
    while (!bytes.isEmpty()) {
        // Settles the CR seen last. For "a\r" and then "\nb" in the next block, the LF is added
        // here and the file's own LF skipped, giving "a\nb".
        if (carriageReturn) {
            to += '\n';
            carriageReturn = false;
            if (bytes.front() == '\n') {
                bytes = bytes.sliced(1);
                continue;
            }
        }
        const auto* found = static_cast<const char*>(std::memchr(bytes.data(), '\r', static_cast<std::size_t>(bytes.size())));
        const qsizetype plain = found ? found - bytes.data() : bytes.size();
        to.append(bytes.first(plain));
        if (!found)
            return;
        carriageReturn = true;
        bytes = bytes.sliced(plain + 1);
    }
}

} // namespace

TextRead readTextFile(const QString& path, UserInterface& ui)
{
    const QFileInfo info(path);
    if (info.isDir())
        return {{}, text::cannotOpen(path, systemReason(EISDIR))};
    // A missing file passes this test, so that open() gives the reason.
    if (info.exists() && !info.isFile())
        return {{}, text::cannotOpen(path, systemReason(ENXIO))};
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {{}, text::cannotOpen(path, file.errorString())};
    const qint64 size = file.size();
    ui.setProgressMaximum(blocksOf(size));
    QByteArray bytes;
    // Room for the first edits, so that the editor need not copy the text.
    bytes.reserve(size + (size >> 6) + (qint64{64} << 10));
    QByteArray block(blockBytes, Qt::Uninitialized);
    bool carriageReturn = false;
    for (;;) {
        const qint64 got = file.read(block.data(), blockBytes);
        if (got < 0)
            return {{}, text::cannotOpen(path, file.errorString())};
        if (got == 0)
            break;
        appendWithLineFeeds(bytes, QByteArrayView(block.constData(), got), carriageReturn);
        ui.stepProgress();
    }
    // No byte came after the last CR to settle it.
    if (carriageReturn)
        bytes += '\n';
    return {std::move(bytes), {}};
}

QString writeTextLines(const QString& path, const EditBuffer& text, UserInterface& ui)
{
    // Unbuffered, so that a short write is seen here rather than lost in a
    // later flush. Where no new file can be made beside it, the file is
    // written in place.
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Unbuffered))
        return text::cannotCreate(path, file.errorString());
    const auto failed = [&] {
        // The file's own error comes first. errno serves where the file reports none, and put()
        // clears it before each write so that an older failure is not reported.
        const QString reason = file.error() != QFileDevice::NoError || errno == 0 ? file.errorString()
                                                                                   : systemReason(errno);
        file.cancelWriting();
        return text::cannotCreate(path, reason);
    };
    ui.setProgressMaximum(blocksOf(text.size()));
    QByteArray out;
    const auto put = [&](const QByteArray& bytes) {
        errno = 0;
        return file.write(bytes) == bytes.size();
    };
    const auto [before, after] = text.runs();
    // Stands for the line break before the first line: an empty text then writes nothing, not a
    // lone CR LF.
    char last = '\n';
    for (QByteArrayView run : {before, after}) {
        for (qsizetype at = 0; at < run.size(); at += blockBytes) {
            const QByteArrayView piece = run.sliced(at, std::min<qsizetype>(blockBytes, run.size() - at));
            out.clear();
            for (qsizetype from = 0; from < piece.size();) {
                const auto* found = static_cast<const char*>(
                    std::memchr(piece.data() + from, '\n', static_cast<std::size_t>(piece.size() - from)));
                const qsizetype end = found ? found - piece.data() : piece.size();
                out.append(piece.sliced(from, end - from));
                if (found)
                    out += "\r\n";
                // With no LF left, end is the piece's size and this ends the loop. The unfinished
                // line goes on in the next piece, as CR LF is added only where an LF was found.
                from = end + 1;
            }
            if (!put(out))
                return failed();
            last = piece.back();
            ui.stepProgress();
        }
    }
    if (last != '\n' && !put("\r\n"))
        return failed();
    if (!file.commit())
        return text::cannotCreate(path, file.errorString());
    return {};
}

} // namespace qm::ui
