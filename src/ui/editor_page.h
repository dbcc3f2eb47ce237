#pragma once
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

namespace qm::ui {

// The Editor tab (tsEditor): one library file as plain text.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorPage(QWidget* parent = nullptr);

    QLabel* lbEdLib;
    QPlainTextEdit* mmEditor;

    void showPath(const QString& path);
    // Replaces the memo's text with the file's. A text that differs clears the
    // modified mark; the same text leaves it. Empty, or the error to show.
    QString load(const QString& path);
    // Writes the memo's lines, each ended by CR LF. Empty, or the error to show.
    QString save(const QString& path);
    bool isModified() const;
    // Edits made since the text was last loaded or saved.
    bool hasUnsavedEdits() const { return unsaved_; }

signals:
    // A change of the text (mmEditor's change event), not sent while loading.
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool loading_ = false;
    // The memo's modified mark: set by every edit, undoing one included, and
    // cleared only by loading a different text.
    bool modified_ = false;
    bool unsaved_ = false;
};

} // namespace qm::ui
