#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>
#include <vector>

namespace qm::ui {

struct ReportOpening;

// The bytes the Report tab shows: a file as it was when opened (nothing
// beyond the size it had then), or a text held in memory. A file is read in
// blocks as they are asked for and only a few are kept, so what is held does
// not grow with the file. A file that shrinks while shown reads short; the
// missing part counts as one last, empty line.
//
// Lines end at '\n' (a '\r' before it is not part of the line); a text that
// ends with '\n' ends with an empty line, as in a text view.
class ReportText {
public:
    // A text held in memory, such as the greeting.
    explicit ReportText(const QString& text = {});
    ReportText(ReportText&&) noexcept;
    ReportText& operator=(ReportText&&) noexcept;
    ~ReportText();

    qint64 size() const { return size_; }
    // Up to `length` bytes from `offset`; fewer at the end.
    QByteArray read(qint64 offset, qint64 length) const;
    QString decode(const QByteArray& bytes) const;
    // How many bytes `text` takes once encoded, the inverse of decode.
    qint64 encodedSize(QStringView text) const;

    // The start of the line that holds `offset` (0 <= offset <= size()).
    qint64 lineStart(qint64 offset) const;
    // Where the line that starts at `start` ends: its '\n', or size() for
    // the last line.
    qint64 lineEnd(qint64 start) const;
    // The start of the next line, or -1 after the last one.
    qint64 nextLine(qint64 start) const;

    // The bytes kept in memory now.
    qint64 heldBytes() const;

private:
    friend ReportOpening openReportText(const QString& path);
    struct Block {
        qint64 index;
        QByteArray bytes;
    };
    const QByteArray& block(qint64 index) const;

    std::unique_ptr<QFile> file_;
    QByteArray memory_;
    qint64 size_ = 0;
    // The most recently used first.
    mutable std::vector<Block> blocks_;
};

// A report file opened for showing, or why it could not be (the message to
// show). Only ordinary files are opened: a pipe would wait for a writer.
struct ReportOpening {
    std::optional<ReportText> text;
    QString error;
};
ReportOpening openReportText(const QString& path);

} // namespace qm::ui
