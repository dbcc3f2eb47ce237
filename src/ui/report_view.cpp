#include "report_view.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace qm::ui {

namespace {

// Around the text, as in a text view.
constexpr int margin = 4;
// Lines up to this long are read whole; longer ones (a substitution line of
// a pattern with thousands of vertices) only around the part in sight.
constexpr qint64 wholeLine = 4096;
// A longer selection is not copied: the clipboard would hold all of it.
constexpr qint64 copyLimit = qint64{64} << 20;
// The vertical scroll bar's steps stay below this, whatever the size.
constexpr qint64 barSteps = qint64{1} << 30;

QByteArray withoutCarriageReturn(QByteArray bytes)
{
    if (bytes.endsWith('\r'))
        bytes.chop(1);
    return bytes;
}

} // namespace

ReportView::ReportView(QWidget* parent) : QAbstractScrollArea(parent)
{
    viewport()->setBackgroundRole(QPalette::Base);
    viewport()->setAutoFillBackground(true);
    viewport()->setCursor(Qt::IBeamCursor);
    setFocusPolicy(Qt::StrongFocus);
    horizontalScrollBar()->setSingleStep(20);
    connect(verticalScrollBar(), &QScrollBar::actionTriggered, this, &ReportView::onVerticalAction);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ReportView::onVerticalValue);
    // The bar's own wheel handling would move by bytes, not lines.
    verticalScrollBar()->installEventFilter(this);
    reset();
}

void ReportView::showText(const QString& text)
{
    text_ = ReportText(text);
    reset();
}

QString ReportView::showFile(const QString& path, qint64 offset)
{
    ReportOpening opening = openReportText(path);
    if (!opening.text)
        return opening.error;
    text_ = std::move(*opening.text);
    reset();
    setTop(offset);
    return {};
}

void ReportView::reset()
{
    anchor_ = caret_ = 0;
    widest_ = 0;
    top_ = 0;
    horizontalScrollBar()->setValue(0);
    updateMaxTop();
    setTop(0);
}

int ReportView::lineHeight() const { return std::max(1, fontMetrics().lineSpacing()); }

int ReportView::charWidth() const { return std::max(1, fontMetrics().horizontalAdvance(QLatin1Char('0'))); }

int ReportView::rowsInSight() const { return std::max(1, (viewport()->height() - margin) / lineHeight()); }

void ReportView::updateMaxTop()
{
    qint64 last = text_.lineStart(text_.size());
    for (int row = 1; row < rowsInSight() && last > 0; ++row)
        last = text_.lineStart(last - 1);
    maxTop_ = last;
    unit_ = 1 + maxTop_ / barSteps;
}

void ReportView::setTop(qint64 offset)
{
    top_ = text_.lineStart(std::clamp<qint64>(offset, 0, maxTop_));
    layoutPage();
    updateScrollBars();
    viewport()->update();
}

void ReportView::scrollLines(qint64 lines)
{
    qint64 top = top_;
    for (; lines > 0 && top < maxTop_; --lines) {
        const qint64 next = text_.nextLine(top);
        if (next < 0)
            break;
        top = next;
    }
    for (; lines < 0 && top > 0; ++lines)
        top = text_.lineStart(top - 1);
    setTop(top);
}

void ReportView::layoutPage()
{
    page_.clear();
    const auto rows = static_cast<std::size_t>(rowsInSight());
    for (qint64 start = top_; start >= 0 && page_.size() <= rows; start = text_.nextLine(start))
        page_.push_back(start);
    const QFontMetrics metrics = fontMetrics();
    for (qint64 start : page_) {
        const qint64 length = text_.lineEnd(start) - start;
        const qint64 width = length <= wholeLine
                                 ? metrics.horizontalAdvance(text_.decode(withoutCarriageReturn(text_.read(start, length))))
                                 : length * charWidth();
        widest_ = static_cast<int>(std::clamp<qint64>(width, widest_, QWIDGETSIZE_MAX));
    }
}

void ReportView::updateScrollBars()
{
    syncing_ = true;
    QScrollBar* vertical = verticalScrollBar();
    vertical->setRange(0, static_cast<int>(maxTop_ / unit_));
    const qint64 pageBytes = page_.empty() ? 1 : page_.back() - top_;
    vertical->setPageStep(static_cast<int>(std::clamp<qint64>(pageBytes / unit_, 1, barSteps)));
    vertical->setValue(static_cast<int>(top_ / unit_));
    syncing_ = false;

    QScrollBar* horizontal = horizontalScrollBar();
    horizontal->setRange(0, std::max(0, widest_ + 2 * margin - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
}

void ReportView::onVerticalAction(int action)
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

void ReportView::onVerticalValue(int value)
{
    if (syncing_ || value == top_ / unit_)
        return;
    setTop(value >= verticalScrollBar()->maximum() ? maxTop_ : value * unit_);
}

void ReportView::scrollContentsBy(int, int) { viewport()->update(); }

bool ReportView::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == verticalScrollBar() && event->type() == QEvent::Wheel) {
        wheelEvent(static_cast<QWheelEvent*>(event));
        return true;
    }
    return QAbstractScrollArea::eventFilter(watched, event);
}

ReportView::ShownLine ReportView::shownLine(qint64 start) const
{
    ShownLine line{start, text_.lineEnd(start), start, {}, margin - horizontalScrollBar()->value()};
    if (line.end > start && text_.read(line.end - 1, 1) == "\r")
        --line.end;
    const qint64 length = line.end - start;
    if (length <= wholeLine) {
        line.bytes = text_.read(start, length);
        return line;
    }
    const qint64 firstColumn = std::clamp<qint64>(horizontalScrollBar()->value() / charWidth() - 1, 0, length);
    const qint64 columns = viewport()->width() / charWidth() + 3;
    line.shownFrom = start + firstColumn;
    line.bytes = text_.read(line.shownFrom, std::min(columns, line.end - line.shownFrom));
    line.x += static_cast<int>(firstColumn * charWidth());
    return line;
}

qint64 ReportView::offsetAt(QPoint point) const
{
    if (page_.empty())
        return 0;
    const int row = std::clamp((point.y() - margin) / lineHeight(), 0, static_cast<int>(page_.size()) - 1);
    const ShownLine line = shownLine(page_[static_cast<std::size_t>(row)]);
    const QString text = text_.decode(line.bytes);
    const QFontMetrics metrics = fontMetrics();
    const int x = point.x() - line.x;
    // The character boundary nearest to x; widths of whole prefixes, as
    // painted.
    const auto widthOf = [&](qsizetype chars) { return metrics.horizontalAdvance(text.left(chars)); };
    qsizetype low = 0, high = text.size();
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
    return std::min(line.end, line.shownFrom + text_.encodedSize(QStringView(text).left(chars)));
}

void ReportView::paintEvent(QPaintEvent*)
{
    QPainter painter(viewport());
    const QFontMetrics metrics = fontMetrics();
    const QPalette& colours = palette();
    const qint64 chosenFrom = selectionStart(), chosenTo = selectionEnd();
    int y = margin;
    for (qint64 start : page_) {
        if (y >= viewport()->height())
            break;
        const ShownLine line = shownLine(start);
        const qint64 from = line.shownFrom, to = from + line.bytes.size();
        const qint64 a = std::clamp(chosenFrom, from, to), b = std::clamp(chosenTo, from, to);
        const QString before = text_.decode(line.bytes.left(a - from));
        const QString chosen = text_.decode(line.bytes.mid(a - from, b - a));
        const QString after = text_.decode(line.bytes.mid(b - from));
        const int baseline = y + metrics.ascent();
        int x = line.x;
        painter.setPen(colours.color(QPalette::Text));
        painter.drawText(x, baseline, before);
        x += metrics.horizontalAdvance(before);
        // A selected line break shows as a little block after the line.
        const bool breakChosen = to == line.end && chosenFrom <= line.end && chosenTo > line.end;
        const int chosenWidth = metrics.horizontalAdvance(chosen) + (breakChosen ? charWidth() / 2 : 0);
        if (chosenWidth > 0) {
            painter.fillRect(x, y, chosenWidth, lineHeight(), colours.highlight());
            painter.setPen(colours.color(QPalette::HighlightedText));
            painter.drawText(x, baseline, chosen);
            x += metrics.horizontalAdvance(chosen);
            painter.setPen(colours.color(QPalette::Text));
        }
        painter.drawText(x, baseline, after);
        y += lineHeight();
    }
}

void ReportView::resizeEvent(QResizeEvent* event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateMaxTop();
    setTop(top_);
}

void ReportView::changeEvent(QEvent* event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        widest_ = 0;
        updateMaxTop();
        setTop(top_);
    }
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    if (event == QKeySequence::Copy) {
        copy();
        return;
    }
    QScrollBar* horizontal = horizontalScrollBar();
    switch (event->key()) {
    case Qt::Key_Up: scrollLines(-1); break;
    case Qt::Key_Down: scrollLines(1); break;
    case Qt::Key_PageUp: scrollLines(-rowsInSight()); break;
    case Qt::Key_PageDown:
    case Qt::Key_Space: scrollLines(rowsInSight()); break;
    case Qt::Key_Home: setTop(0); break;
    case Qt::Key_End: setTop(maxTop_); break;
    case Qt::Key_Left: horizontal->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
    case Qt::Key_Right: horizontal->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
    default: QAbstractScrollArea::keyPressEvent(event); return;
    }
    event->accept();
}

void ReportView::wheelEvent(QWheelEvent* event)
{
    const QPoint delta = event->angleDelta();
    event->accept();
    if (std::abs(delta.x()) > std::abs(delta.y())) {
        QScrollBar* horizontal = horizontalScrollBar();
        horizontal->setValue(horizontal->value() - delta.x() * QApplication::wheelScrollLines()
                                                       * horizontal->singleStep() / 120);
        return;
    }
    wheelRemainder_ += delta.y();
    const int notches = wheelRemainder_ / 120;
    wheelRemainder_ -= notches * 120;
    if (notches != 0)
        scrollLines(-qint64{notches} * QApplication::wheelScrollLines());
}

void ReportView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    setFocus(Qt::MouseFocusReason);
    caret_ = offsetAt(event->position().toPoint());
    if (!(event->modifiers() & Qt::ShiftModifier))
        anchor_ = caret_;
    viewport()->update();
}

void ReportView::mouseMoveEvent(QMouseEvent* event)
{
    if (!(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    // Dragging past an edge scrolls, so a selection can reach beyond the view.
    if (point.y() < 0)
        scrollLines(-1);
    else if (point.y() >= viewport()->height())
        scrollLines(1);
    caret_ = offsetAt(point);
    viewport()->update();
}

void ReportView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    QClipboard* clipboard = QApplication::clipboard();
    if (clipboard->supportsSelection() && anchor_ != caret_ && selectionEnd() - selectionStart() <= copyLimit)
        clipboard->setText(selectedText(), QClipboard::Selection);
}

QStringList ReportView::visibleLines() const
{
    QStringList lines;
    const auto rows = std::min(page_.size(), static_cast<std::size_t>(rowsInSight()));
    for (std::size_t row = 0; row < rows; ++row) {
        const qint64 start = page_[row];
        lines << text_.decode(withoutCarriageReturn(text_.read(start, text_.lineEnd(start) - start)));
    }
    return lines;
}

QString ReportView::selectedText() const
{
    return text_.decode(text_.read(selectionStart(), selectionEnd() - selectionStart()))
        .replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

QString ReportView::shownText() const
{
    return text_.decode(text_.read(0, text_.size())).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

void ReportView::copy() const
{
    if (anchor_ == caret_)
        return;
    if (selectionEnd() - selectionStart() > copyLimit) {
        QApplication::beep();
        return;
    }
    QApplication::clipboard()->setText(selectedText());
}

} // namespace qm::ui
