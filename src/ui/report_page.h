#pragma once
#include <QLabel>
#include <QPlainTextEdit>
#include <QWidget>

namespace qm::ui {

// The Report tab (tsReport): the path of the report shown and its text,
// the greeting until the first report is loaded.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent = nullptr);

    QLabel* lbRepPath;
    QPlainTextEdit* reReport;

    // Rewrites the path label for `path`.
    void showPath(const QString& path);
    // Replaces the text with the file's; empty, or the error to show (the
    // text then stays).
    QString loadReport(const QString& path);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace qm::ui
