#pragma once
#include "report_view.h"

#include <QLabel>
#include <QWidget>

class QTimer;

namespace qm::ui {

class FindBar;
class ReportFinder;
struct SearchHit;

// The Report tab (tsReport): the path of the report shown and its text,
// the greeting until the first report is loaded, and a find bar below the
// text while it is open.
class ReportPage : public QWidget {
    Q_OBJECT
public:
    explicit ReportPage(QWidget* parent = nullptr);
    ~ReportPage() override;

    QLabel* lbRepPath;
    ReportView* reReport;
    FindBar* findBar;

    // Rewrites the path label for `path`.
    void showPath(const QString& path);
    // Shows the file instead of what was shown, with the line that holds
    // byte `offset` at the top; empty, or the error to show (the text then
    // stays).
    QString loadReport(const QString& path, qint64 offset = 0);
    // While a run writes the report shown: a word that it does, instead of
    // a text the run is replacing.
    void showRunWriting();

    // Opens the find bar, ready for typing.
    void openFind();
    // Finds the next match after the selection (the previous one before it);
    // with nothing to find, opens the bar.
    void findNext(bool backward);
    bool searching() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void layOut();
    void stopSearch();
    void closeFind();
    void searchEnded(const SearchHit& hit);

    ReportFinder* finder_;
    QTimer* progressTimer_;
    bool backward_ = false;
};

} // namespace qm::ui
