#pragma once
#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace qm::ui {

// The About box: the program's name, version and a word on the course
// project it comes from. A title bar with only a close button; closed with
// it, its OK button, Enter or Esc, each with the result OK.
class AboutBox : public QDialog {
    Q_OBJECT
public:
    explicit AboutBox(QWidget* parent = nullptr);

    QLabel* productName;
    QLabel* version;
    QPlainTextEdit* memo;
    QPushButton* okButton;

protected:
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

} // namespace qm::ui
