#include "report_view.h"

#include <QKeyEvent>
#include <QMenu>
#include <QScrollBar>

namespace qm::ui {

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

void ReportView::fillContextMenu(QMenu& menu)
{
    QAction* copying = menu.addAction(tr("&Copy"), this, &ReportView::copy);
    copying->setEnabled(hasSelection());
    menu.addAction(tr("Select &All"), this, &ReportView::selectAll);
    menu.addSeparator();
    menu.addAction(tr("&Find..."), this, &ReportView::findRequested);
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
