#pragma once
#include <QWidget>

class QCheckBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTimer;

namespace qm::ui {

// The Report tab's find bar: what to find, next and previous, whether case
// matters, how far a search has come, and a way to stop it. Enter finds the
// next match, Shift+Enter the previous one; Esc is told, to stop a search
// or else close the bar.
class FindBar : public QWidget {
    Q_OBJECT
public:
    explicit FindBar(QWidget* parent = nullptr);

    QLineEdit* field;
    QPushButton* previous;
    QPushButton* next;
    QCheckBox* matchCase;
    QLabel* note;
    QProgressBar* progress;
    QPushButton* stop;
    QPushButton* closer;

    // Shows the bar with the field ready for typing, its text selected.
    void open();
    // A search is going on (its progress told by `permille`), or none is.
    void showSearching(bool searching);
    void setProgress(int permille);
    void setNote(const QString& text);

signals:
    void searchRequested(bool backward);
    void stopRequested();
    void closeRequested();
    void escapePressed();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace qm::ui
