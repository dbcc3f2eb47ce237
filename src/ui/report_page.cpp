#include "report_page.h"

#include "labels.h"
#include "text_file.h"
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

    reReport = new QPlainTextEdit(this);
    reReport->setObjectName(QStringLiteral("reReport"));
    reReport->setGeometry(0, 22, reportWidth, reportHeight);
    reReport->setReadOnly(true);
    reReport->setLineWrapMode(QPlainTextEdit::NoWrap);
    reReport->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reReport->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    reReport->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    QFont courier(QStringLiteral("Courier"));
    courier.setStyleHint(QFont::TypeWriter);
    courier.setFixedPitch(true);
    courier.setPixelSize(11);
    reReport->setFont(courier);
    reReport->setPlainText(text::greeting());
}

void ReportPage::showPath(const QString& path) { rewriteLabel(lbRepPath, text::reportPathPrefix, path); }

QString ReportPage::loadReport(const QString& path)
{
    TextRead read = readTextFile(path);
    if (read.error.isEmpty())
        reReport->setPlainText(read.text);
    return read.error;
}

void ReportPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    reReport->setGeometry(0, height() - reportHeight, width(), reportHeight);
}

} // namespace qm::ui
