#include "text_editor.h"

#include <QApplication>
#include <QClipboard>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMenu>

namespace qm::ui {

namespace {

const std::pair<QKeySequence::StandardKey, CaretMove> moves[] = {
    {QKeySequence::MoveToPreviousChar, CaretMove::Left},
    {QKeySequence::MoveToNextChar, CaretMove::Right},
    {QKeySequence::MoveToPreviousWord, CaretMove::WordLeft},
    {QKeySequence::MoveToNextWord, CaretMove::WordRight},
    {QKeySequence::MoveToPreviousLine, CaretMove::Up},
    {QKeySequence::MoveToNextLine, CaretMove::Down},
    {QKeySequence::MoveToPreviousPage, CaretMove::PageUp},
    {QKeySequence::MoveToNextPage, CaretMove::PageDown},
    {QKeySequence::MoveToStartOfLine, CaretMove::LineStart},
    {QKeySequence::MoveToEndOfLine, CaretMove::LineEnd},
    {QKeySequence::MoveToStartOfDocument, CaretMove::TextStart},
    {QKeySequence::MoveToEndOfDocument, CaretMove::TextEnd},
};

const QKeySequence::StandardKey edits[] = {QKeySequence::Undo,  QKeySequence::Redo,
                                           QKeySequence::Cut,   QKeySequence::Paste,
                                           QKeySequence::Delete, QKeySequence::DeleteStartOfWord,
                                           QKeySequence::DeleteEndOfWord};

// Redo is Ctrl+Y and Ctrl+Shift+Z whatever the desktop's key scheme
// offers (X11 and GNOME's give only the second).
bool asksRedo(const QKeyEvent* event)
{
    const QKeyCombination pressed = event->keyCombination();
    return event->matches(QKeySequence::Redo) || pressed == QKeyCombination(Qt::ControlModifier, Qt::Key_Y)
           || pressed == QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z);
}

// A key that types a character.
bool typesText(const QKeyEvent* event)
{
    const QString typed = event->text();
    return !typed.isEmpty() && (typed.front().isPrint() || typed.front() == u'\t')
           && !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
}

// Pasted or typed text in the text's form: UTF-8 with "\n" line breaks.
QByteArray asText(QString text)
{
    text.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    text.replace(u'\r', u'\n');
    return text.toUtf8();
}

} // namespace

TextEditor::TextEditor(QWidget* parent) : TextPane(parent)
{
    setAttribute(Qt::WA_InputMethodEnabled);
    setCaretShown(true);
    resetView();
}

void TextEditor::setText(QByteArray bytes)
{
    text_ = EditBuffer(std::move(bytes));
    done_.clear();
    undone_.clear();
    resetView();
}

QString TextEditor::toPlainText() const { return decodeText(text_.bytes()); }

void TextEditor::setReadOnly(bool readOnly) { readOnly_ = readOnly; }

QByteArray TextEditor::apply(qint64 at, qint64 removed, QByteArray inserted)
{
    const qint64 added = inserted.size();
    QByteArray gone = text_.replace(at, removed, std::move(inserted));
    sourceEdited(at, removed, added);
    return gone;
}

void TextEditor::edit(qint64 from, qint64 to, const QByteArray& bytes, bool typed)
{
    if (readOnly_ || (from == to && bytes.isEmpty()))
        return;
    const qint64 anchorBefore = anchor(), caretBefore = caret();
    undone_.clear();
    QByteArray removed = apply(from, to - from, bytes);
    // Typing on from the last key joins its edit.
    Edit* last = done_.empty() ? nullptr : &done_.back();
    if (typed && removed.isEmpty() && last && last->typed && last->at + last->replaced == from)
        last->replaced += bytes.size();
    else
        done_.push_back({from, std::move(removed), bytes.size(), anchorBefore, caretBefore, typed});
    setCaret(from + bytes.size(), false);
    emit textChanged();
}

void TextEditor::replaceSelection(const QByteArray& bytes, bool typed)
{
    edit(selectionStart(), selectionEnd(), bytes, typed);
}

void TextEditor::erase() { replaceSelection({}); }

void TextEditor::insertPlainText(const QString& text) { replaceSelection(asText(text)); }

void TextEditor::step(std::vector<Edit>& from, std::vector<Edit>& to, bool undoing)
{
    if (readOnly_ || from.empty())
        return;
    Edit last = std::move(from.back());
    from.pop_back();
    const qint64 restored = last.restored.size();
    QByteArray back = apply(last.at, last.replaced, std::move(last.restored));
    if (undoing)
        select(last.anchorBefore, last.caretBefore);
    else
        setCaret(last.at + restored, false);
    to.push_back({last.at, std::move(back), restored, last.anchorBefore, last.caretBefore, false});
    emit textChanged();
}

void TextEditor::undo() { step(done_, undone_, true); }

void TextEditor::redo() { step(undone_, done_, false); }

void TextEditor::cut()
{
    if (readOnly_ || !hasSelection())
        return;
    const qint64 bytes = selectionEnd() - selectionStart();
    copy();
    // A selection too big for the clipboard is kept.
    if (bytes <= copyLimit)
        erase();
}

void TextEditor::paste()
{
    const QString pasted = QApplication::clipboard()->text();
    if (!pasted.isEmpty())
        replaceSelection(asText(pasted));
}

void TextEditor::fillContextMenu(QMenu& menu)
{
    const auto add = [&](const QString& caption, auto slot, bool enabled, const QKeySequence& keys) {
        QAction* action = menu.addAction(caption, this, slot);
        action->setEnabled(enabled);
        action->setShortcut(keys);
    };
    add(tr("&Undo"), &TextEditor::undo, !readOnly_ && !done_.empty(), QKeySequence::Undo);
    add(tr("&Redo"), &TextEditor::redo, !readOnly_ && !undone_.empty(), QKeySequence::Redo);
    menu.addSeparator();
    add(tr("Cu&t"), &TextEditor::cut, !readOnly_ && hasSelection(), QKeySequence::Cut);
    add(tr("&Copy"), &TextEditor::copy, hasSelection(), QKeySequence::Copy);
    add(tr("&Paste"), &TextEditor::paste, !readOnly_ && !QApplication::clipboard()->text().isEmpty(),
        QKeySequence::Paste);
    add(tr("Delete"), &TextEditor::erase, !readOnly_ && hasSelection(), QKeySequence::Delete);
    menu.addSeparator();
    add(tr("Select &All"), &TextEditor::selectAll, text_.size() > 0, {});
}

void TextEditor::keyPressEvent(QKeyEvent* event)
{
    restartBlink();
    if (takeSelectionKey(event)) {
        event->accept();
        return;
    }
    for (auto [key, move] : moves)
        if (event->matches(key)) {
            moveCaret(move, false);
            event->accept();
            return;
        }
    if (event->matches(QKeySequence::Undo))
        undo();
    else if (asksRedo(event))
        redo();
    else if (event->matches(QKeySequence::Cut))
        cut();
    else if (event->matches(QKeySequence::Paste))
        paste();
    else if (event->matches(QKeySequence::DeleteStartOfWord))
        edit(hasSelection() ? selectionStart() : wordAt(previousCharacter(caret())).first, selectionEnd(), {}, false);
    else if (event->matches(QKeySequence::DeleteEndOfWord))
        edit(selectionStart(), hasSelection() ? selectionEnd() : std::max(nextCharacter(caret()), wordAt(caret()).second),
             {}, false);
    else if (event->key() == Qt::Key_Backspace && !(event->modifiers() & ~Qt::ShiftModifier))
        edit(hasSelection() ? selectionStart() : previousCharacter(caret()), selectionEnd(), {}, false);
    else if (event->matches(QKeySequence::Delete))
        edit(selectionStart(), hasSelection() ? selectionEnd() : nextCharacter(caret()), {}, false);
    else if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        replaceSelection("\n");
    else if (typesText(event))
        replaceSelection(asText(event->text()), true);
    else {
        TextPane::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool TextEditor::ownsKey(const QKeyEvent* event) const
{
    const auto matches = [event](QKeySequence::StandardKey key) { return event->matches(key); };
    return TextPane::ownsKey(event) || typesText(event) || asksRedo(event)
           || std::any_of(std::begin(edits), std::end(edits), matches)
           || std::any_of(std::begin(moves), std::end(moves), [&](const auto& move) { return matches(move.first); })
           || event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
}

bool TextEditor::event(QEvent* event)
{
    // Tab is a character here, not a move to the next control.
    if (event->type() == QEvent::KeyPress && !readOnly_) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Tab && key->modifiers() == Qt::NoModifier) {
            keyPressEvent(key);
            return true;
        }
    }
    return TextPane::event(event);
}

void TextEditor::inputMethodEvent(QInputMethodEvent* event)
{
    if (!event->commitString().isEmpty())
        replaceSelection(asText(event->commitString()), true);
    event->accept();
}

void TextEditor::restartBlink()
{
    blinkOn_ = true;
    setCaretShown(true);
    const int flash = QApplication::cursorFlashTime();
    if (flash > 0 && hasFocus())
        blink_.start(flash / 2, this);
    else
        blink_.stop();
}

void TextEditor::timerEvent(QTimerEvent* event)
{
    if (event->timerId() != blink_.timerId()) {
        TextPane::timerEvent(event);
        return;
    }
    blinkOn_ = !blinkOn_;
    setCaretShown(blinkOn_);
}

void TextEditor::focusInEvent(QFocusEvent* event)
{
    TextPane::focusInEvent(event);
    restartBlink();
}

void TextEditor::focusOutEvent(QFocusEvent* event)
{
    TextPane::focusOutEvent(event);
    blink_.stop();
}

} // namespace qm::ui
