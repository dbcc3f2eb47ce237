#pragma once
#include <QLabel>
#include <QString>

namespace qm::ui {

// A plain-text label at (x, y) within `parent`, sized to its text.
QLabel* makeLabel(QWidget* parent, const QString& objectName, const QString& text, int x, int y);

// Sets the whole caption and fits the label to it.
void setCaption(QLabel* label, const QString& text);

// Keeps the first `keep` characters of the caption (its fixed prefix) and
// appends `value`.
void rewriteLabel(QLabel* label, int keep, const QString& value);

} // namespace qm::ui
