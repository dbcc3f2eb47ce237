#pragma once
#include "edit_buffer.h"
#include "text_pane.h"

#include <QBasicTimer>

#include <vector>

namespace qm::ui {

// The Editor's text box (mmEditor): a plain-text editor over a text of any
// size. An edit costs what it changes and the distance from the last one,
// never the whole text, so selecting all of a 100 MB library, deleting it,
// undoing that and typing all answer at once. Enter starts a new line; Undo
// and Redo go back and forth over every edit, typing in a row being one.
// Its context menu offers Undo, Redo, Cut, Copy, Paste, Delete and Select
// All; a cut like a copy is refused over copyLimit.
class TextEditor : public TextPane {
    Q_OBJECT
public:
    explicit TextEditor(QWidget* parent = nullptr);

    const EditBuffer& text() const { return text_; }
    // Replaces the text; nothing to undo, the caret at the top.
    void setText(QByteArray bytes);
    // The whole text. Reads it all: for small texts.
    QString toPlainText() const;

    bool isReadOnly() const { return readOnly_; }
    void setReadOnly(bool readOnly);

    // Puts `text` in place of the selection, as if typed.
    void insertPlainText(const QString& text);
    void undo();
    void redo();
    void cut();
    void paste();
    // Removes the selection.
    void erase();

signals:
    // Every edit of the text, undoing and redoing one included; not sent
    // by setText.
    void textChanged();

protected:
    const TextSource& source() const override { return text_; }
    void fillContextMenu(QMenu& menu) override;
    bool event(QEvent* event) override;
    bool ownsKey(const QKeyEvent* event) const override;
    void keyPressEvent(QKeyEvent* event) override;
    void inputMethodEvent(QInputMethodEvent* event) override;
    void timerEvent(QTimerEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    // One edit, as undoing (or redoing) it needs it: at `at`, `replaced`
    // bytes give way to `restored`, and the selection goes back to what it
    // was before the edit.
    struct Edit {
        qint64 at;
        QByteArray restored;
        qint64 replaced;
        qint64 anchorBefore, caretBefore;
        bool typed;
    };

    // Replaces the selection with `bytes` (already in the text's form).
    void replaceSelection(const QByteArray& bytes, bool typed = false);
    // Replaces [from, to) with `bytes` and puts the caret after them.
    void edit(qint64 from, qint64 to, const QByteArray& bytes, bool typed);
    // Replaces `removed` bytes at `at`; returns them.
    QByteArray apply(qint64 at, qint64 removed, QByteArray inserted);
    // Takes back the last step of `from` onto `to`.
    void step(std::vector<Edit>& from, std::vector<Edit>& to, bool undoing);
    void restartBlink();

    EditBuffer text_;
    std::vector<Edit> undone_;
    std::vector<Edit> done_;
    bool readOnly_ = false;
    QBasicTimer blink_;
    bool blinkOn_ = true;
};

} // namespace qm::ui
