/*
 * Drives the find bar over the shown report. A request takes its text, case and direction from the
 * bar and its starting point from the selection; the finder's hit comes back by signal and is
 * selected in the view, where the next search goes on. One timer shows the progress. New text,
 * Stop or closing the bar ends a search through stopSearch, and the geometry is worked out again
 * when the page is resized or the bar opens or closes.
 */
#include "report_page.h"

#include "find_bar.h"
#include "labels.h"
#include "report_finder.h"
#include "window_geometry.h"
#include "window_texts.h"

#include <QCheckBox>
#include <QLineEdit>
#include <QTimer>

namespace qm::ui {

namespace {
constexpr int reportWidth = 641;
constexpr int reportHeight = 380;
// A search that ends sooner shows no progress.
constexpr int quietSearchMilliseconds = 150;
} // namespace

ReportPage::ReportPage(QWidget* parent)
    : QWidget(parent), finder_(new ReportFinder(this)), progressTimer_(new QTimer(this))
{
    setObjectName(QStringLiteral("tsReport"));
    // A long path stops short of the page's right edge, elided.
    lbRepPath = makeLabel(this, QStringLiteral("lbRepPath"), text::reportPathLabel, 10, 3, reportWidth - 10 - 6);

    reReport = new ReportView(this);
    reReport->setObjectName(QStringLiteral("reReport"));
    reReport->setGeometry(0, 22, reportWidth, reportHeight);
    reReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reReport->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(11);
    reReport->setFont(courier);
    // Shown before textReplaced is connected, because that handler uses the find bar, which does
    // not exist yet.
    reReport->showText(text::greeting());

    findBar = new FindBar(this);
    connect(reReport, &ReportView::findRequested, this, &ReportPage::openFind);
    // A search still going on would report offsets into the old text, so it ends when the text is
    // replaced.
    connect(reReport, &ReportView::textReplaced, this, [this] {
        stopSearch();
        findBar->setNote({});
    });
    connect(findBar, &FindBar::searchRequested, this, &ReportPage::findNext);
    const auto stopped = [this] {
        stopSearch();
        findBar->setNote(text::findStopped);
    };
    connect(findBar, &FindBar::stopRequested, this, stopped);
    connect(findBar, &FindBar::closeRequested, this, &ReportPage::closeFind);
    // Escape works in two steps: the first press ends a running search, the next one closes the
    // bar.
    connect(findBar, &FindBar::escapePressed, this, [this, stopped] {
        if (searching())
            stopped();
        else
            closeFind();
    });
    connect(finder_, &ReportFinder::finished, this, &ReportPage::searchEnded);
    progressTimer_->setInterval(33);
    connect(progressTimer_, &QTimer::timeout, this, [this] {
        findBar->showSearching(true);
        findBar->setProgress(finder_->permille());
        // findNext starts this same timer with the longer quiet delay; after the first tick the
        // short interval is put back for steady updates.
        progressTimer_->setInterval(33);
    });
}

ReportPage::~ReportPage() { finder_->cancel(); }

void ReportPage::showPath(const QString& path) { rewriteLabel(lbRepPath, text::reportPathPrefix, path); }

QString ReportPage::loadReport(const QString& path, qint64 offset) { return reReport->showFile(path, offset); }

void ReportPage::showRunWriting() { reReport->showText(text::runWritingReport); }

void ReportPage::openFind()
{
    findBar->open();
    layOut();
}

void ReportPage::findNext(bool backward)
{
    const QString wanted = findBar->field->text();
    if (findBar->isHidden() || wanted.isEmpty()) {
        openFind();
        if (wanted.isEmpty())
            return;
    }
    SearchRequest request;
    request.text = wanted;
    request.matchCase = findBar->matchCase->isChecked();
    request.backward = backward;
    // Starting at the selection's far edge keeps a repeated search from finding the same match:
    // with 100 to 105 selected, forward starts at 105 and backward at 100.
    request.from = backward ? reReport->selectionStart() : reReport->selectionEnd();
    backward_ = backward;
    finder_->start(reReport->reader(), request);
    findBar->setNote({});
    progressTimer_->start(quietSearchMilliseconds);
}

bool ReportPage::searching() const { return finder_->running(); }

// A cancelled search emits no finished signal, so searchEnded will not run and the timer and bar
// must be reset here.
void ReportPage::stopSearch()
{
    finder_->cancel();
    progressTimer_->stop();
    findBar->showSearching(false);
}

void ReportPage::closeFind()
{
    stopSearch();
    findBar->hide();
    layOut();
    reReport->setFocus(Qt::OtherFocusReason);
}

void ReportPage::searchEnded(const SearchHit& hit)
{
    progressTimer_->stop();
    findBar->showSearching(false);
    if (!hit.found()) {
        findBar->setNote(text::findNothing);
        return;
    }
    // The hit tells only that the search wrapped; the direction remembered in findNext decides
    // which end the note names.
    findBar->setNote(!hit.wrapped ? QString() : backward_ ? text::findFromBottom : text::findFromTop);
    reReport->select(hit.start, hit.start + hit.length);
}

void ReportPage::layOut()
{
    // As at start-up, against the bottom; more room makes it taller. An
    // open find bar takes the bottom.
    const int bar = findBar->isHidden() ? 0 : findBar->sizeHint().height();
    // Taking off the extra room keeps the top edge in place while the view grows: at height 502
    // with 100 extra, top is 22 and the view gets 480, less the bar.
    const int top = height() - extraRoom(*this).height() - reportHeight;
    reReport->setGeometry(0, top, width(), height() - top - bar);
    findBar->setGeometry(0, height() - bar, width(), bar);
}

void ReportPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    layOut();
}

} // namespace qm::ui
