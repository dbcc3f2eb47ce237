#include "report_view.h"

#include "report_sections.h"
#include "window_texts.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

#include <algorithm>

namespace qm::ui {

namespace {

// The longest line Show in Picture reads: a pattern of some million
// vertices.
constexpr qint64 longestSubstitutionLine = qint64{64} << 20;

} // namespace

ReportView::ReportView(QWidget* parent) : TextPane(parent)
{
    setCaretShown(true);
    resetView();
}

void ReportView::showText(const QString& text)
{
    text_ = ReportText(text);
    path_.clear();
    resetView();
    emit textReplaced();
}

QString ReportView::showFile(const QString& path, qint64 offset)
{
    ReportOpening opening = openReportText(path);
    if (!opening.text)
        return opening.error;
    text_ = std::move(*opening.text);
    path_ = path;
    resetView();
    showFrom(offset);
    emit textReplaced();
    return {};
}

std::pair<qint64, QByteArray> ReportView::lineAt(qint64 offset) const
{
    const qint64 start = text_.lineStart(std::clamp<qint64>(offset, 0, text_.size()));
    QByteArray line = text_.read(start, text_.lineEnd(start) - start);
    if (line.endsWith('\r'))
        line.chop(1);
    return {start, line};
}

void ReportView::fillContextMenu(QMenu& menu)
{
    QAction* copying = menu.addAction(tr("&Copy"), this, &ReportView::copy);
    copying->setEnabled(hasSelection());
    menu.addAction(tr("Select &All"), this, &ReportView::selectAll);
    menu.addSeparator();
    menu.addAction(tr("&Find..."), this, &ReportView::findRequested);
    // A line too long to read at once is no substitution of a tree the
    // window could draw.
    const qint64 start = text_.lineStart(std::clamp<qint64>(contextOffset(), 0, text_.size()));
    if (text_.lineEnd(start) - start > longestSubstitutionLine)
        return;
    if (!parseSubstitutionLine(lineAt(start).second))
        return;
    menu.addSeparator();
    QAction* show = menu.addAction(text::menuShowInPicture, this, [this, start] { emit showInPictureRequested(start); });
    show->setObjectName(QStringLiteral("miShowInPicture"));
}

void ReportView::keyPressEvent(QKeyEvent* event)
{
    if (takeSelectionKey(event)) {
        event->accept();
        return;
    }
    // Home and End move the caret along its line; out of sight, along the
    // line at the top.
    const auto alongLine = [this](CaretMove move) {
        if (!caretInSight())
            setCaret(topOffset(), false);
        moveCaret(move, false);
    };
    if (event->matches(QKeySequence::MoveToStartOfLine))
        alongLine(CaretMove::LineStart);
    else if (event->matches(QKeySequence::MoveToEndOfLine))
        alongLine(CaretMove::LineEnd);
    else if (event->matches(QKeySequence::MoveToStartOfDocument))
        moveCaret(CaretMove::TextStart, false);
    else if (event->matches(QKeySequence::MoveToEndOfDocument))
        moveCaret(CaretMove::TextEnd, false);
    else {
        switch (event->key()) {
        case Qt::Key_Up: scrollLines(-1); break;
        case Qt::Key_Down: scrollLines(1); break;
        case Qt::Key_PageUp: scrollLines(-rowsInSight()); break;
        case Qt::Key_PageDown:
        case Qt::Key_Space: scrollLines(rowsInSight()); break;
        case Qt::Key_Left: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepSub); break;
        case Qt::Key_Right: horizontalScrollBar()->triggerAction(QAbstractSlider::SliderSingleStepAdd); break;
        default: TextPane::keyPressEvent(event); return;
        }
    }
    event->accept();
}

} // namespace qm::ui
