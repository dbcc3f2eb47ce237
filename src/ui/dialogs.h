#pragma once
#include "core/user_interface.h"

#include <QString>

#include <optional>

class QDialog;
class QFileDialog;
class QWidget;

namespace qm::ui {

// The answer to "save the changes first?".
enum class SaveAnswer { Save, Discard, Cancel };

// Every modal call of the window goes through here, so tests can script the
// answers instead of clicking real dialogs.
class Dialogs {
public:
    virtual ~Dialogs() = default;

    virtual MessageAnswer message(QWidget* parent, const QString& text, const QString& caption,
                                  MessageButtons buttons, MessageIcon icon) = 0;
    // Asks whether to save changes before they would be lost: Save, Discard
    // or Cancel (which keeps everything as it was).
    virtual SaveAnswer askSave(QWidget* parent, const QString& text, const QString& caption) = 0;
    // Shows the prepared file dialog; the chosen file, or nothing when cancelled.
    virtual std::optional<QString> openFile(QFileDialog& dialog) = 0;
    // The same for a dialog that names a file to write (it has asked about
    // replacing an existing one).
    virtual std::optional<QString> saveFile(QFileDialog& dialog) = 0;
    // Shows a dialog modally until it is closed.
    virtual void showModal(QDialog& dialog) = 0;
    // Shows a dialog of questions modally; true when it was accepted (OK).
    virtual bool ask(QDialog& dialog) = 0;
};

// The real dialogs.
class QtDialogs : public Dialogs {
public:
    MessageAnswer message(QWidget* parent, const QString& text, const QString& caption,
                          MessageButtons buttons, MessageIcon icon) override;
    SaveAnswer askSave(QWidget* parent, const QString& text, const QString& caption) override;
    std::optional<QString> openFile(QFileDialog& dialog) override;
    std::optional<QString> saveFile(QFileDialog& dialog) override;
    void showModal(QDialog& dialog) override;
    bool ask(QDialog& dialog) override;
};

} // namespace qm::ui
