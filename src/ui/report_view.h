#pragma once
#include "report_text.h"
#include "text_pane.h"

namespace qm::ui {

// The Report tab's read-only view (reReport) over a report of any size, or
// a text held in memory. The arrow and page keys scroll; Home and End take
// the caret to the ends of its line (of the top line when the caret is out
// of sight), Ctrl+Home and Ctrl+End to the ends of the text, and with Shift
// each of them selects. Its context menu offers Copy, Select All and Find,
// and on a substitution line Show in Picture.
class ReportView : public TextPane {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    // The line that starts at or holds byte `offset`, without its line end,
    // and where it starts.
    std::pair<qint64, QByteArray> lineAt(qint64 offset) const;

    // Shows a text held in memory, from its top.
    void showText(const QString& text);
    // Shows the file at `path` as it is now, with the line that holds byte
    // `offset` at the top, or as near the top as the end of the file lets
    // it come. Empty, or the error to show; what was shown then stays.
    QString showFile(const QString& path, qint64 offset = 0);

    // The file shown; empty for a text held in memory.
    QString shownFile() const { return path_; }
    // Reads what is shown, from any thread.
    TextReader reader() const { return text_.reader(); }
    // The bytes of the text kept in memory.
    qint64 heldBytes() const { return text_.heldBytes(); }

signals:
    // Find was chosen from the context menu.
    void findRequested();
    // Show in Picture was chosen on the substitution line that starts at
    // byte `lineStart`.
    void showInPictureRequested(qint64 lineStart);
    // Another text is shown.
    void textReplaced();

protected:
    const TextSource& source() const override { return text_; }
    void fillContextMenu(QMenu& menu) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    ReportText text_;
    QString path_;
};

} // namespace qm::ui
