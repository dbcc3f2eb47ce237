/*
 * Keeps captions as wide as their text up to a limit. makeLabel sets the limit before the text,
 * and every later change goes through setCaption, which refits the label. Painting elides a copy,
 * so text() keeps the full caption.
 */
#include "labels.h"

#include <QEvent>
#include <QPainter>
#include <QStyle>

namespace qm::ui {

Label::Label(QWidget* parent) : QLabel(parent) { setTextFormat(Qt::PlainText); }

void Label::fit()
{
    adjustSize();
    // The size hint is what the text wants, width() what the limit left it. The tip is cleared
    // when the text fits, so none lingers from a longer caption.
    setToolTip(sizeHint().width() > width() ? text() : QString());
}

void Label::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const QRect room = contentsRect();
    style()->drawItemText(&painter, room, QStyle::visualAlignment(layoutDirection(), alignment()), palette(),
                          isEnabled(), fontMetrics().elidedText(text(), Qt::ElideMiddle, room.width()),
                          foregroundRole());
}

void Label::changeEvent(QEvent* event)
{
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        fit();
}

Label* makeLabel(QWidget* parent, const QString& objectName, const QString& text, int x, int y, int widthLimit)
{
    auto* label = new Label(parent);
    label->setObjectName(objectName);
    label->setMaximumWidth(widthLimit);
    label->move(x, y);
    setCaption(label, text);
    return label;
}

void setCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    if (auto* fitted = qobject_cast<Label*>(label))
        fitted->fit();
    else
        label->adjustSize();
}

void rewriteLabel(QLabel* label, int keep, const QString& value)
{
    // With keep 6, "Size: 12" and value "7" give "Size: 7".
    setCaption(label, label->text().left(keep) + value);
}

} // namespace qm::ui
