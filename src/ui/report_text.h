#pragma once
#include <QByteArray>
#include <QFile>
#include <QString>
#include <QStringView>

#include "text_reader.h"
#include "text_source.h"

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
class ReportText : public TextSource {
public:
    // A text held in memory, such as the greeting.
    explicit ReportText(const QString& text = {});
    ReportText(ReportText&&) noexcept;
    ReportText& operator=(ReportText&&) noexcept;
    ~ReportText() override;

    qint64 size() const override { return size_; }
    QByteArray read(qint64 offset, qint64 length) const override;
    qint64 lineStart(qint64 offset) const override;
    qint64 lineEnd(qint64 start) const override;

    // The bytes kept in memory now.
    qint64 heldBytes() const;
    // Reads the same bytes from another thread, independently of this
    // object, for as long as the returned reader lives.
    TextReader reader() const;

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
