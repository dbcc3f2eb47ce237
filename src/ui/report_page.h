#pragma once
#include "report_view.h"

#include <QLabel>
#include <QWidget>

namespace qm::ui {

// The Report tab (tsReport): the path of the report shown and its text,
// the greeting until the first report is loaded.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent = nullptr);

    QLabel* lbRepPath;
    ReportView* reReport;

    // Rewrites the path label for `path`.
    void showPath(const QString& path);
    // Shows the file instead of what was shown, with the line that holds
    // byte `offset` at the top; empty, or the error to show (the text then
    // stays).
    QString loadReport(const QString& path, qint64 offset = 0);

protected:
    void resizeEvent(QResizeEvent* event) override;
};

} // namespace qm::ui
