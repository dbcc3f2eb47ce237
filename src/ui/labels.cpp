#include "labels.h"

namespace qm::ui {

QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text, int x, int y)
{
    auto* label = new QLabel(parent);
    label->setObjectName(objectName);
    label->setTextFormat(Qt::PlainText);
    label->move(x, y);
    setCaption(label, text);
    return label;
}

void setCaption(QLabel* label, const QString& text)
{
    label->setText(text);
    label->adjustSize();
}

void rewriteLabel(QLabel* label, int keep, const QString& value)
{
    setCaption(label, label->text().left(keep) + value);
}

} // namespace qm::ui
