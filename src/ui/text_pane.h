#pragma once
#include "text_source.h"

#include <QAbstractScrollArea>
#include <QStringList>

#include <utility>
#include <vector>

class QMenu;

namespace qm::ui {

// Where a caret movement goes.
enum class CaretMove {
    Left,
    Right,
    WordLeft,
    WordRight,
    Up,
    Down,
    PageUp,
    PageDown,
    LineStart,
    LineEnd,
    TextStart,
    TextEnd,
};

// A plain-text view over a text of any size: the base of the Report tab's
// view and of the Editor. Only the lines in sight are read, so a huge text
// appears at once and costs no more memory than a small one. The vertical
// scroll bar stands for byte offsets, and line starts are found by scanning
// near the position; the horizontal one stands for character columns, so
// the end of any line can be reached, however long. A line up to a few
// thousand bytes is measured as painted; a longer one (a substitution line
// of a pattern with thousands of vertices) is read only around the part in
// sight, a byte a column.
//
// The selection runs from an anchor to the caret. The mouse selects (a
// double click a word), Shift with the movement keys moves the caret and
// the selection with it, and the view follows the caret. Copying puts the
// selection on the clipboard, up to copyLimit bytes; a bigger one is refused
// with copyRefused.
class TextPane : public QAbstractScrollArea {
    Q_OBJECT
public:
    // A longer selection is not copied: the clipboard would hold all of it.
    static constexpr qint64 copyLimit = qint64{64} << 20;

    explicit TextPane(QWidget* parent = nullptr);

    // The start of the first line in sight.
    qint64 topOffset() const { return top_; }
    // The first character column in sight.
    qint64 leftColumn() const;
    // The lines that are wholly in sight.
    QStringList visibleLines() const;
    // Everything shown, lines joined by '\n'. Reads it all: for small texts.
    QString shownText() const;

    qint64 caret() const { return caret_; }
    qint64 anchor() const { return anchor_; }
    qint64 selectionStart() const { return std::min(anchor_, caret_); }
    qint64 selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return anchor_ != caret_; }
    QString selectedText() const;
    // Selects [from, to) and brings it into sight, the caret at `to`.
    void select(qint64 from, qint64 to);
    void selectAll();
    // Copies the selection to the clipboard.
    void copy();

signals:
    // A copy of a selection of `bytes`, more than copyLimit, was refused.
    void copyRefused(qint64 bytes);
    void selectionChanged();

protected:
    virtual const TextSource& source() const = 0;
    // Adds the pane's commands to its context menu.
    virtual void fillContextMenu(QMenu& menu);
    // Where the context menu being filled was asked for: the byte under the
    // mouse, or the caret for the keyboard's menu key.
    qint64 contextOffset() const { return contextOffset_; }

    // After the source was replaced: the top of the text in sight, nothing
    // selected.
    void resetView();
    // After bytes [from, from + removed) of the source became `inserted`
    // bytes: the view keeps its place; the caller sets the caret.
    void sourceEdited(qint64 from, qint64 removed, qint64 inserted);
    // Moves the caret (and the anchor unless `extend`) and brings it into sight.
    void moveCaret(CaretMove move, bool extend);
    void setCaret(qint64 offset, bool extend);
    // Puts the line that holds `offset` at the top (as near as the end of the
    // text lets it come) and the caret there, nothing selected.
    void showFrom(qint64 offset);
    // The caret is on one of the rows in sight.
    bool caretInSight() const;
    // The caret is drawn while the pane has the focus.
    void setCaretShown(bool shown);
    void scrollLines(qint64 lines);
    void scrollColumns(qint64 columns);
    int rowsInSight() const;
    // Copy and the Shift+movement keys, which every pane takes; true when
    // `event` was one of them.
    bool takeSelectionKey(QKeyEvent* event);
    // Whether the key is the pane's own, before any shortcut of the window.
    virtual bool ownsKey(const QKeyEvent* event) const;
    bool event(QEvent* event) override;
    // The character boundary before / after `offset`, a line break being one
    // character.
    qint64 previousCharacter(qint64 offset) const;
    qint64 nextCharacter(qint64 offset) const;
    // The word around `offset`, or [offset, offset) between words.
    std::pair<qint64, qint64> wordAt(qint64 offset) const;

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    // A line: its bytes [start, end), the line break not included.
    struct Row {
        qint64 start, end;
    };
    // The part of a row that is drawn: its bytes from `from` on, and where
    // they begin in viewport pixels (a long row is read only around what is
    // in sight).
    struct ShownPart {
        qint64 from;
        QByteArray bytes;
        qint64 x;
    };

    void updateMaxTop();
    // Moves the top to the line holding `offset`, within what the end allows.
    void setTop(qint64 offset);
    void layoutPage();
    void updateScrollBars();
    void onVerticalAction(int action);
    void onVerticalValue(int value);
    // Scrolls so that [from, to) is in sight, if it can be.
    void reveal(qint64 from, qint64 to);
    void revealCaret() { reveal(caret_, caret_); }

    int lineHeight() const;
    int charWidth() const;
    qint64 leftPixels() const;
    Row rowAt(qint64 start) const;
    bool isLong(const Row& row) const;
    // The pixel distance from the start of the row to the character at
    // `offset`, and the offset of the character boundary nearest to `x`.
    qint64 xWithin(const Row& row, qint64 offset) const;
    qint64 offsetWithin(const Row& row, qint64 x) const;
    qint64 widthOf(const Row& row) const;
    ShownPart shownPart(const Row& row) const;
    // The byte offset under a point of the viewport.
    qint64 offsetAt(QPoint point) const;
    // The caret one row up (-1) or down (+1), at the column kept by goalX_.
    qint64 caretOnRow(qint64 offset, int direction);
    void selectionMoved();

    qint64 top_ = 0;
    // The last top that still fills the view, the start of the last page.
    qint64 maxTop_ = 0;
    // Bytes per vertical scroll bar step, so any size fits its int range.
    qint64 unit_ = 1;
    // Columns per horizontal scroll bar step, likewise.
    qint64 columnUnit_ = 1;
    // The rows from the top down, one more than the rows in sight.
    std::vector<Row> page_;
    // The widest row laid out so far, in pixels.
    qint64 widest_ = 0;
    qint64 anchor_ = 0;
    qint64 caret_ = 0;
    // Where Up and Down keep the caret, in pixels from the start of its row;
    // -1 until one of them is pressed.
    qint64 goalX_ = -1;
    int wheelRemainder_ = 0;
    bool caretShown_ = false;
    bool selecting_ = false;
    qint64 contextOffset_ = 0;
    // Set while the pane moves its own scroll bar, whose signals then say
    // nothing new.
    bool syncing_ = false;
};

} // namespace qm::ui
