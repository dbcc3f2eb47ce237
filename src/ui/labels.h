#pragma once
#include <QLabel>
#include <QString>

namespace qm::ui {

// A one-line plain-text caption, sized to its text and font (again when the
// font changes) up to its maximum width. A caption wider than that is shown
// elided in the middle, with the whole caption as its tool tip; text() is
// always the whole caption.
class Label : public QLabel {
    Q_OBJECT
public:
    explicit Label(QWidget* parent);

    // Fits the label to its caption after the caption changed.
    void fit();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
};

// A label at (x, y) within `parent`, sized to its text, at most `widthLimit`
// wide.
Label* makeLabel(QWidget* parent, const QString& objectName, const QString& text, int x, int y,
                 int widthLimit = QWIDGETSIZE_MAX);

// Sets the whole caption and fits the label to it.
void setCaption(QLabel* label, const QString& text);

// Keeps the first `keep` characters of the caption (its fixed prefix) and
// appends `value`.
void rewriteLabel(QLabel* label, int keep, const QString& value);

} // namespace qm::ui
