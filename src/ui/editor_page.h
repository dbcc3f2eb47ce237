#pragma once
#include "text_editor.h"

#include <QLabel>
#include <QWidget>

namespace qm::ui {

// The Editor tab (tsEditor): one library file as plain text.
class EditorPage : public QWidget {
    Q_OBJECT
public:
    explicit EditorPage(QWidget* parent = nullptr);

    QLabel* lbEdLib;
    TextEditor* mmEditor;

    void showPath(const QString& path);
    // Shows a file's text, read as `bytes`: a text that differs from the
    // memo's replaces it and clears the modified mark; the same text (`same`)
    // leaves both as they are.
    void showLoaded(QByteArray bytes, bool same);
    // The memo's text was written to its file.
    void saved() { unsaved_ = false; }
    bool isModified() const { return modified_; }
    // Edits made since the text was last loaded or saved.
    bool hasUnsavedEdits() const { return unsaved_; }

signals:
    // A change of the text by the user (mmEditor's change event).
    void changed();

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    // The memo's modified mark: set by every edit, undoing one included, and
    // cleared only by loading a different text.
    bool modified_ = false;
    bool unsaved_ = false;
};

} // namespace qm::ui
