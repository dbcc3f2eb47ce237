#include "text_pane.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>
#include <cstdlib>

namespace qm::ui {

namespace {

// Around the text, as in a text view.
constexpr int margin = 4;
// Lines up to this long are read whole; longer ones only around the part in
// sight.
constexpr qint64 wholeLine = 4096;
// No line read whole is wider than this, in pixels.
constexpr qint64 widestWholeLine = wholeLine * 64;
// The scroll bars' steps stay below this, whatever the size.
constexpr qint64 barSteps = qint64{1} << 30;
// Columns a scroll bar arrow or a drag past the edge moves.
constexpr qint64 columnStep = 3;

bool continuationByte(char byte) { return (static_cast<unsigned char>(byte) & 0xC0) == 0x80; }

bool wordByte(char byte)
{
    const auto c = static_cast<unsigned char>(byte);
    return c >= 0x80 || c == '_' || (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

char byteAt(const TextSource& text, qint64 offset)
{
    const QByteArray byte = text.read(offset, 1);
    return byte.isEmpty() ? '\0' : byte.front();
}

int clampToInt(qint64 value)
{
    return static_cast<int>(std::clamp<qint64>(value, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

} // namespace

TextPane::TextPane(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &TextPane::onVerticalAction);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &TextPane::onVerticalValue);
    // The bar's own wheel handling would move by bytes, not lines.
    verticalScrollBar()->installEventFilter(this);
}

void TextPane::fillContextMenu(QMenu&) {}

void TextPane::resetView()
{
    anchor_ = caret_ = 0;
    goalX_ = -1;
    widest_ = 0;
    top_ = 0;
    horizontalScrollBar()->setValue(0);
    updateMaxTop();
    setTop(0);
    emit selectionChanged();
}

void TextPane::sourceEdited(qint64 from, qint64 removed, qint64 inserted)
{
    const auto moved = [&](qint64 offset) {
        if (offset >= from + removed)
            return offset - removed + inserted;
        return std::min(offset, from);
    };
    const TextSource& text = source();
    if (top_ > from)
        top_ = text.lineStart(std::min(moved(top_), text.size()));
    anchor_ = std::min(moved(anchor_), text.size());
    caret_ = std::min(moved(caret_), text.size());
    // The last page moves with the text behind an edit before it.
    if (from + removed < maxTop_ - 1 && maxTop_ > 0) {
        maxTop_ = maxTop_ - removed + inserted;
        unit_ = 1 + maxTop_ / barSteps;
    } else {
        updateMaxTop();
    }
    setTop(top_);
}

int TextPane::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int TextPane::charWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))); }

int TextPane::rowsInSight() const { return std::max(1, (viewport()->height() - margin) / lineHeight()); }

qint64 TextPane::leftColumn() const { return qint64{horizontalScrollBar()->value()} * columnUnit_; }

qint64 TextPane::leftPixels() const { return leftColumn() * charWidth(); }

void TextPane::updateMaxTop()
{
    const TextSource& text = source();
    qint64 last = text.lineStart(text.size());
    for (int row = 1; row < rowsInSight() && last > 0; ++row)
        last = text.lineStart(last - 1);
    maxTop_ = last;
    unit_ = 1 + maxTop_ / barSteps;
}

void TextPane::setTop(qint64 offset)
{
    top_ = source().lineStart(std::clamp<qint64>(offset, 0, maxTop_));
    layoutPage();
    updateScrollBars();
    viewport()->update();
}

void TextPane::scrollLines(qint64 lines)
{
    const TextSource& text = source();
    qint64 top = top_;
    for (; lines > 0 && top < maxTop_; --lines) {
        const qint64 next = text.nextLine(top);
        if (next < 0)
            break;
        top = next;
    }
    for (; lines < 0 && top > 0; ++lines)
        top = text.lineStart(top - 1);
    setTop(top);
}

void TextPane::scrollColumns(qint64 columns)
{
    QScrollBar* bar = horizontalScrollBar();
    const qint64 steps = columns / columnUnit_ + (columns % columnUnit_ != 0 ? (columns > 0 ? 1 : -1) : 0);
    bar->setValue(static_cast<int>(std::clamp<qint64>(bar->value() + steps, bar->minimum(), bar->maximum())));
}

TextPane::Row TextPane::rowAt(qint64 start) const
{
    const TextSource& text = source();
    Row row{start, text.lineEnd(start)};
    if (row.end > start && text.read(row.end - 1, 1) == "\r")
        --row.end;
    return row;
}

bool TextPane::isLong(const Row& row) const { return row.end - row.start > wholeLine; }

qint64 TextPane::widthOf(const Row& row) const
{
    if (isLong(row))
        return (row.end - row.start) * charWidth();
    return fontMetrics().horizontalAdvance(decodeText(source().read(row.start, row.end - row.start)));
}

void TextPane::layoutPage()
{
    const TextSource& text = source();
    page_.clear();
    const auto rows = static_cast<std::size_t>(rowsInSight());
    for (qint64 start = top_; start >= 0 && page_.size() <= rows; start = text.nextLine(start))
        page_.push_back(rowAt(start));
    for (const Row& row : page_)
        widest_ = std::max(widest_, widthOf(row));
}

void TextPane::updateScrollBars()
{
    syncing_ = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(maxTop_ / unit_));
    const qint64 pageBytes = page_.empty() ? 1 : page_.back().start - top_;
    vertical->setPageStep(static_cast<int>(std::clamp<qint64>(pageBytes / unit_, 1, barSteps)));
    vertical->setValue(static_cast<int>(top_ / unit_));
    syncing_ = false;

    // Columns, so that no width is too big for the bar's range.
    QScrollBar* horizontal = horizontalScrollBar();
    const qint64 column = charWidth();
    const qint64 inSight = std::max<qint64>(1, (viewport()->width() - 2 * margin) / column);
    const qint64 columns = (widest_ + column - 1) / column;
    const qint64 beyond = std::max<qint64>(0, columns + 1 - inSight);
    const qint64 left = leftColumn();
    columnUnit_ = 1 + beyond / barSteps;
    horizontal->setRange(0, static_cast<int>((beyond + columnUnit_ - 1) / columnUnit_));
    horizontal->setPageStep(static_cast<int>(std::max<qint64>(1, inSight / columnUnit_)));
    horizontal->setSingleStep(static_cast<int>(std::max<qint64>(1, columnStep / columnUnit_)));
    horizontal->setValue(static_cast<int>(left / columnUnit_));
}

void TextPane::onVerticalAction(int action)
{
    switch (action) {
    case QAbstractSlider::SliderSingleStepAdd: scrollLines(1); break;
    case QAbstractSlider::SliderSingleStepSub: scrollLines(-1); break;
    case QAbstractSlider::SliderPageStepAdd: scrollLines(rowsInSight()); break;
    case QAbstractSlider::SliderPageStepSub: scrollLines(-rowsInSight()); break;
    case QAbstractSlider::SliderToMinimum: setTop(0); break;
    case QAbstractSlider::SliderToMaximum: setTop(maxTop_); break;
    default: return; // a drag: the value follows
    }
    verticalScrollBar()->setSliderPosition(static_cast<int>(top_ / unit_));
}

void TextPane::onVerticalValue(int value)
{
    if (syncing_ || value == top_ / unit_)
        return;
    setTop(value >= verticalScrollBar()->maximum() ? maxTop_ : value * unit_);
}

void TextPane::scrollContentsBy(int, int) { viewport()->update(); }

bool TextPane::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

qint64 TextPane::xWithin(const Row& row, qint64 offset) const
{
    offset = std::clamp(offset, row.start, row.end);
    if (!isLong(row))
        return fontMetrics().horizontalAdvance(decodeText(source().read(row.start, offset - row.start)));
    // A long row is a column a byte, but its part in sight is measured as
    // painted, so that the caret stands where the characters are.
    const ShownPart part = shownPart(row);
    const qint64 partStart = (part.from - row.start) * charWidth();
    if (offset < part.from || offset > part.from + part.bytes.size())
        return (offset - row.start) * charWidth();
    return partStart + fontMetrics().horizontalAdvance(decodeText(part.bytes.left(offset - part.from)));
}

qint64 TextPane::offsetWithin(const Row& row, qint64 x) const
{
    const TextSource& text = source();
    qint64 start = row.start;
    QByteArray bytes;
    if (isLong(row)) {
        const ShownPart part = shownPart(row);
        const qint64 partStart = (part.from - row.start) * charWidth();
        const qint64 partEnd = partStart + fontMetrics().horizontalAdvance(decodeText(part.bytes));
        if (x < partStart || x > partEnd) {
            qint64 offset = row.start + std::clamp<qint64>((x + charWidth() / 2) / charWidth(), 0, row.end - row.start);
            while (offset > row.start && continuationByte(byteAt(text, offset)))
                --offset;
            return offset;
        }
        // Within the part in sight: measured as painted.
        start = part.from;
        bytes = part.bytes;
        x -= partStart;
    } else {
        bytes = text.read(row.start, row.end - row.start);
    }
    const QString line = decodeText(bytes);
    const QFontMetrics metrics = fontMetrics();
    // The character boundary nearest to x; widths of whole prefixes, as
    // painted.
    const auto widthOf = [&](qsizetype chars) { return qint64{metrics.horizontalAdvance(line.left(chars))}; };
    qsizetype low = 0, high = line.size();
    while (low < high) {
        const qsizetype middle = (low + high) / 2;
        if (widthOf(middle) < x)
            low = middle + 1;
        else
            high = middle;
    }
    qsizetype chars = low;
    if (chars > 0 && x - widthOf(chars - 1) < widthOf(chars) - x)
        --chars;
    // Not inside a surrogate pair.
    if (chars > 0 && chars < line.size() && line.at(chars).isLowSurrogate())
        --chars;
    return std::min(row.end, start + encodedSize(QStringView(line).left(chars)));
}

TextPane::ShownPart TextPane::shownPart(const Row& row) const
{
    const qint64 left = margin - leftPixels();
    if (!isLong(row))
        return {row.start, source().read(row.start, row.end - row.start), left};
    const qint64 length = row.end - row.start;
    const qint64 firstColumn = std::clamp<qint64>(leftColumn() - 1, 0, length);
    const qint64 columns = viewport()->width() / charWidth() + 3;
    ShownPart part{row.start + firstColumn, {}, left + firstColumn * charWidth()};
    // Whole characters only.
    const TextSource& text = source();
    while (part.from > row.start && continuationByte(byteAt(text, part.from))) {
        --part.from;
        part.x -= charWidth();
    }
    part.bytes = text.read(part.from, std::min(columns, row.end - part.from));
    return part;
}

qint64 TextPane::offsetAt(QPoint point) const
{
    if (page_.empty())
        return 0;
    const int row = std::clamp((point.y() - margin) / lineHeight(), 0, static_cast<int>(page_.size()) - 1);
    return offsetWithin(page_[static_cast<std::size_t>(row)], point.x() - margin + leftPixels());
}

void TextPane::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const QPalette& colours = palette();
    const qint64 chosenFrom = selectionStart(), chosenTo = selectionEnd();
    const int width = viewport()->width();
    const bool drawCaret = caretShown_ && hasFocus();
    int y = margin;
    for (const Row& row : page_) {
        if (y >= viewport()->height())
            break;
        const ShownPart part = shownPart(row);
        const qint64 from = part.from, to = from + part.bytes.size();
        if (part.x < width && part.x > -widestWholeLine) {
            const qint64 a = std::clamp(chosenFrom, from, to), b = std::clamp(chosenTo, from, to);
            const QString before = decodeText(part.bytes.left(a - from));
            const QString chosen = decodeText(part.bytes.mid(a - from, b - a));
            const QString after = decodeText(part.bytes.mid(b - from));
            const int baseline = y + metrics.ascent();
            int x = clampToInt(part.x);
            painter.setPen(colours.color(QPalette::Text));
            painter.drawText(x, baseline, before);
            x += metrics.horizontalAdvance(before);
            // A selected line break shows as a little block after the line.
            const bool breakChosen = to == row.end && chosenFrom <= row.end && chosenTo > row.end;
            const int chosenWidth = metrics.horizontalAdvance(chosen) + (breakChosen ? charWidth() / 2 : 0);
            if (chosenWidth > 0) {
                painter.fillRect(x, y, chosenWidth, lineHeight(), colours.highlight());
                painter.setPen(colours.color(QPalette::HighlightedText));
                painter.drawText(x, baseline, chosen);
                x += metrics.horizontalAdvance(chosen);
                painter.setPen(colours.color(QPalette::Text));
            }
            painter.drawText(x, baseline, after);
        }
        if (drawCaret && caret_ >= row.start && caret_ <= row.end) {
            const qint64 x = margin - leftPixels() + xWithin(row, caret_);
            if (x >= 0 && x < width)
                painter.fillRect(clampToInt(x), y, 1, lineHeight(), colours.color(QPalette::Text));
        }
        y += lineHeight();
    }
}

void TextPane::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateMaxTop();
    setTop(top_);
}

void TextPane::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        widest_ = 0;
        updateMaxTop();
        setTop(top_);
    }
}

void TextPane::focusInEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update();
}

void TextPane::focusOutEvent(QFocusEvent* event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

void TextPane::setCaretShown(bool shown)
{
    caretShown_ = shown;
    viewport()->update();
}

void TextPane::reveal(qint64 from, qint64 to)
{
    const TextSource& text = source();
    const qint64 lineFrom = text.lineStart(from);
    const qint64 lineTo = text.lineStart(to);
    const int rows = rowsInSight();
    const bool above = lineFrom < top_;
    bool below = false;
    if (!above) {
        // Is the line of `to` among the rows in sight?
        below = true;
        for (std::size_t k = 0; k < page_.size() && k < static_cast<std::size_t>(rows); ++k)
            if (page_[k].start == lineTo)
                below = false;
    }
    if (above || below) {
        // Out of sight: the line a few rows below the top, or the last row
        // when the range spans the view.
        qint64 top = lineTo;
        for (int row = 0; row < (lineFrom == lineTo ? rows / 3 : rows - 1) && top > 0 && top > lineFrom; ++row)
            top = text.lineStart(top - 1);
        setTop(top);
    }
    // Across: `to`, and `from` as well where both fit.
    const Row row = rowAt(lineTo);
    const qint64 x = xWithin(row, to);
    const qint64 column = charWidth();
    widest_ = std::max(widest_, x + column);
    updateScrollBars();
    const qint64 inSight = std::max<qint64>(1, (viewport()->width() - 2 * margin) / column);
    const qint64 toColumn = x / column;
    const qint64 fromColumn = lineFrom == lineTo ? xWithin(row, from) / column : toColumn;
    qint64 left = leftColumn();
    const auto inView = [&](qint64 column) { return column >= left && column < left + inSight - 1; };
    if (!inView(toColumn))
        left = toColumn < left ? toColumn - std::min(toColumn, inSight / 4) : toColumn - inSight + 2;
    // `from` as well, keeping `to` in sight.
    const qint64 span = toColumn - fromColumn;
    if (!inView(fromColumn) && span < inSight - 2)
        left = fromColumn - std::min({fromColumn, inSight / 4, inSight - 2 - span});
    left = std::max<qint64>(left, 0);
    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setValue(static_cast<int>(std::min<qint64>(left / columnUnit_, horizontal->maximum())));
    viewport()->update();
}

qint64 TextPane::previousCharacter(qint64 offset) const
{
    const TextSource& text = source();
    if (offset <= 0)
        return 0;
    qint64 at = offset - 1;
    const QByteArray before = text.read(std::max<qint64>(0, at - 3), std::min<qint64>(at, 3) + 1);
    // A line break ended by CR LF is one character.
    if (before.endsWith("\r\n"))
        return at - 1;
    for (qsizetype k = before.size() - 1; k > 0 && continuationByte(before.at(k)); --k)
        --at;
    return at;
}

qint64 TextPane::nextCharacter(qint64 offset) const
{
    const TextSource& text = source();
    if (offset >= text.size())
        return text.size();
    const QByteArray after = text.read(offset, 4);
    if (after.startsWith("\r\n"))
        return offset + 2;
    qint64 step = 1;
    while (step < after.size() && continuationByte(after.at(step)))
        ++step;
    return offset + step;
}

std::pair<qint64, qint64> TextPane::wordAt(qint64 offset) const
{
    const TextSource& text = source();
    const Row row = rowAt(text.lineStart(offset));
    // Within a long line, only a stretch around the offset counts.
    const qint64 from = std::max(row.start, offset - wholeLine);
    const QByteArray bytes = text.read(from, std::min(row.end, offset + wholeLine) - from);
    qsizetype a = offset - from, b = a;
    if (!((b < bytes.size() && wordByte(bytes.at(b))) || (a > 0 && wordByte(bytes.at(a - 1)))))
        return {offset, offset};
    while (a > 0 && wordByte(bytes.at(a - 1)))
        --a;
    while (b < bytes.size() && wordByte(bytes.at(b)))
        ++b;
    return {from + a, from + b};
}

qint64 TextPane::caretOnRow(qint64 offset, int direction)
{
    const TextSource& text = source();
    const qint64 start = text.lineStart(offset);
    if (goalX_ < 0)
        goalX_ = xWithin(rowAt(start), offset);
    if (direction < 0) {
        if (start == 0)
            return 0;
        return offsetWithin(rowAt(text.lineStart(start - 1)), goalX_);
    }
    const qint64 next = text.nextLine(start);
    if (next < 0)
        return rowAt(start).end;
    return offsetWithin(rowAt(next), goalX_);
}

void TextPane::moveCaret(CaretMove move, bool extend)
{
    const TextSource& text = source();
    qint64 to = caret_;
    const bool keepsGoal = move == CaretMove::Up || move == CaretMove::Down || move == CaretMove::PageUp
                           || move == CaretMove::PageDown;
    if (!keepsGoal)
        goalX_ = -1;
    switch (move) {
    case CaretMove::Left:
        to = hasSelection() && !extend ? selectionStart() : previousCharacter(caret_);
        break;
    case CaretMove::Right: to = hasSelection() && !extend ? selectionEnd() : nextCharacter(caret_); break;
    case CaretMove::WordLeft:
        to = previousCharacter(caret_);
        while (to > 0 && !wordByte(byteAt(text, to)))
            to = previousCharacter(to);
        to = wordAt(to).first;
        break;
    case CaretMove::WordRight:
        to = caret_;
        while (to < text.size() && !wordByte(byteAt(text, to)))
            to = nextCharacter(to);
        to = std::max(to, wordAt(to).second);
        break;
    case CaretMove::Up: to = caretOnRow(caret_, -1); break;
    case CaretMove::Down: to = caretOnRow(caret_, 1); break;
    case CaretMove::PageUp:
    case CaretMove::PageDown: {
        const int direction = move == CaretMove::PageUp ? -1 : 1;
        for (int row = 0; row < rowsInSight(); ++row)
            to = caretOnRow(to, direction);
        scrollLines(qint64{direction} * rowsInSight());
        break;
    }
    case CaretMove::LineStart: to = text.lineStart(caret_); break;
    case CaretMove::LineEnd: to = rowAt(text.lineStart(caret_)).end; break;
    case CaretMove::TextStart: to = 0; break;
    case CaretMove::TextEnd: to = text.size(); break;
    }
    setCaret(to, extend);
}

void TextPane::setCaret(qint64 offset, bool extend)
{
    caret_ = std::clamp<qint64>(offset, 0, source().size());
    if (!extend)
        anchor_ = caret_;
    revealCaret();
    selectionMoved();
}

void TextPane::showFrom(qint64 offset)
{
    anchor_ = caret_ = std::clamp<qint64>(offset, 0, source().size());
    goalX_ = -1;
    setTop(offset);
    selectionMoved();
}

bool TextPane::caretInSight() const
{
    const auto rows = std::min(page_.size(), static_cast<std::size_t>(rowsInSight()));
    return rows > 0 && caret_ >= page_.front().start && caret_ <= page_[rows - 1].end;
}

void TextPane::selectionMoved()
{
    viewport()->update();
    emit selectionChanged();
}

namespace {

const std::pair<QKeySequence::StandardKey, CaretMove> selections[] = {
    {QKeySequence::SelectPreviousChar, CaretMove::Left},
    {QKeySequence::SelectNextChar, CaretMove::Right},
    {QKeySequence::SelectPreviousWord, CaretMove::WordLeft},
    {QKeySequence::SelectNextWord, CaretMove::WordRight},
    {QKeySequence::SelectPreviousLine, CaretMove::Up},
    {QKeySequence::SelectNextLine, CaretMove::Down},
    {QKeySequence::SelectPreviousPage, CaretMove::PageUp},
    {QKeySequence::SelectNextPage, CaretMove::PageDown},
    {QKeySequence::SelectStartOfLine, CaretMove::LineStart},
    {QKeySequence::SelectEndOfLine, CaretMove::LineEnd},
    {QKeySequence::SelectStartOfDocument, CaretMove::TextStart},
    {QKeySequence::SelectEndOfDocument, CaretMove::TextEnd},
};

} // namespace

bool TextPane::ownsKey(const QKeyEvent* event) const
{
    return event->matches(QKeySequence::Copy)
           || std::any_of(std::begin(selections), std::end(selections),
                          [&](const auto& selection) { return event->matches(selection.first); });
}

bool TextPane::event(QEvent* event)
{
    if (event->type() == QEvent::ShortcutOverride && ownsKey(static_cast<QKeyEvent*>(event))) {
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

bool TextPane::takeSelectionKey(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return true;
    }
    for (auto [key, move] : selections)
        if (event->matches(key)) {
            moveCaret(move, true);
            return true;
        }
    return false;
}

void TextPane::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    event->accept();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        scrollColumns(-qint64{delta.x()} * QApplication::wheelScrollLines() * columnStep / 120);
        return;
    }
    wheelRemainder_ += delta.y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        scrollLines(-qint64{notches} * QApplication::wheelScrollLines());
}

void TextPane::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    goalX_ = -1;
    selecting_ = true;
    caret_ = offsetAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = caret_;
    selectionMoved();
}

void TextPane::mouseDoubleClickEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const auto [from, to] = wordAt(offsetAt(event->position().toPoint()));
    anchor_ = from;
    caret_ = to;
    selecting_ = false;
    selectionMoved();
}

void TextPane::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton) || !selecting_) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls, so a selection can reach beyond the view.
    if (point.y() < 0)
        scrollLines(-1);
    else if (point.y() >= viewport()->height())
        scrollLines(1);
    if (point.x() < 0)
        scrollColumns(-columnStep);
    else if (point.x() >= viewport()->width())
        scrollColumns(columnStep);
    caret_ = offsetAt(point);
    selectionMoved();
}

void TextPane::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    selecting_ = false;
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && hasSelection() && selectionEnd() - selectionStart() <= copyLimit)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void TextPane::contextMenuEvent(QContextMenuEvent* event)
{
    contextOffset_ = event->reason() == QContextMenuEvent::Mouse ? offsetAt(event->pos()) : caret_;
    QMenu menu(this);
    fillContextMenu(menu);
    if (!menu.isEmpty())
        menu.exec(event->globalPos());
}

QStringList TextPane::visibleLines() const
{
    QStringList lines;
    const auto rows = std::min(page_.size(), static_cast<std::size_t>(rowsInSight()));
    for (std::size_t row = 0; row < rows; ++row)
        lines << decodeText(source().read(page_[row].start, page_[row].end - page_[row].start));
    return lines;
}

QString TextPane::selectedText() const
{
    return decodeText(source().read(selectionStart(), selectionEnd() - selectionStart()))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString TextPane::shownText() const
{
    return decodeText(source().read(0, source().size())).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void TextPane::select(qint64 from, qint64 to)
{
    const qint64 size = source().size();
    anchor_ = std::clamp<qint64>(from, 0, size);
    caret_ = std::clamp<qint64>(to, 0, size);
    goalX_ = -1;
    reveal(anchor_, caret_);
    selectionMoved();
}

void TextPane::selectAll()
{
    anchor_ = 0;
    caret_ = source().size();
    goalX_ = -1;
    selectionMoved();
}

void TextPane::copy()
{
    if (!hasSelection())
        return;
    const qint64 bytes = selectionEnd() - selectionStart();
    if (bytes > copyLimit) {
        emit copyRefused(bytes);
        return;
    }
    QApplication::clipboard()->setText(selectedText());
}

} // namespace qm::ui
