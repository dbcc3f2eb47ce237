#include "report_page.h"

#include "labels.h"
#include "window_geometry.h"
#include "window_texts.h"

namespace qm::ui {

namespace {
constexpr int reportWidth = 641;
constexpr int reportHeight = 380;
}

ReportPage::ReportPage(QWidget* parent) : QWidget(parent)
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
    reReport->showText(text::greeting());
}

void ReportPage::showPath(const QString& path) { rewriteLabel(lbRepPath, text::reportPathPrefix, path); }

QString ReportPage::loadReport(const QString& path, qint64 offset) { return reReport->showFile(path, offset); }

void ReportPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // As at start-up, against the bottom; more room makes it taller.
    const int top = height() - extraRoom(*this).height() - reportHeight;
    reReport->setGeometry(0, top, width(), height() - top);
}

} // namespace qm::ui
