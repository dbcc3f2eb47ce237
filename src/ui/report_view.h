#pragma once
#include "report_text.h"

#include <QAbstractScrollArea>
#include <QStringList>

#include <vector>

namespace qm::ui {

// A read-only plain-text view over a report of any size (reReport). Only the
// lines in sight are read, so a huge file appears at once and costs no more
// memory than a small one. The vertical scroll bar stands for byte offsets;
// line starts are found by scanning near the position, and the horizontal
// range grows to the widest line seen so far. It scrolls by keyboard, wheel
// and scroll bars, selects with the mouse and copies the selection, as a
// read-only text view does.
class ReportView : public QAbstractScrollArea {
    Q_OBJECT
public:
    explicit ReportView(QWidget* parent = nullptr);

    // Shows a text held in memory, from its top.
    void showText(const QString& text);
    // Shows the file at `path` as it is now, with the line that holds byte
    // `offset` at the top, or as near the top as the end of the file lets
    // it come. Empty, or the error to show; what was shown then stays.
    QString showFile(const QString& path, qint64 offset = 0);

    // The start of the first line in sight.
    qint64 topOffset() const { return top_; }
    // The lines that are wholly in sight.
    QStringList visibleLines() const;
    QString selectedText() const;
    // Everything shown, lines joined by '\n'. Reads it all: for small texts.
    QString shownText() const;
    // The bytes of the text kept in memory.
    qint64 heldBytes() const { return text_.heldBytes(); }

    // Copies the selection to the clipboard.
    void copy() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // What a line in sight shows: its bytes [start, end), and the part of
    // them drawn, from `shownFrom` on (a very long line is read only around
    // what is in sight).
    struct ShownLine {
        qint64 start, end;
        qint64 shownFrom;
        QByteArray bytes;
        int x; // where the shown part begins, in viewport pixels
    };

    void reset();
    void updateMaxTop();
    // Moves the top to the line holding `offset`, within what the end allows.
    void setTop(qint64 offset);
    void scrollLines(qint64 lines);
    void layoutPage();
    void updateScrollBars();
    void onVerticalAction(int action);
    void onVerticalValue(int value);

    int rowsInSight() const;
    int lineHeight() const;
    int charWidth() const;
    ShownLine shownLine(qint64 start) const;
    // The byte offset under a point of the viewport.
    qint64 offsetAt(QPoint point) const;
    qint64 selectionStart() const { return std::min(anchor_, caret_); }
    qint64 selectionEnd() const { return std::max(anchor_, caret_); }

    ReportText text_;
    qint64 top_ = 0;
    // The last top that still fills the view, the start of the last page.
    qint64 maxTop_ = 0;
    // Bytes per vertical scroll bar step, so any size fits its int range.
    qint64 unit_ = 1;
    // Line starts from the top down, one more than the rows in sight.
    std::vector<qint64> page_;
    // The widest line laid out so far, in pixels.
    int widest_ = 0;
    qint64 anchor_ = 0;
    qint64 caret_ = 0;
    int wheelRemainder_ = 0;
    // Set while the view moves its own scroll bar, whose signals then say
    // nothing new.
    bool syncing_ = false;
};

} // namespace qm::ui
