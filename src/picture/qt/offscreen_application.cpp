#include "offscreen_application.h"

#include <QGuiApplication>

#include <clocale>

namespace qm::picture {

namespace {

char programName[] = "quillmore";
char platformOption[] = "-platform";
char offscreen[] = "offscreen";

QtMessageHandler shownBy = nullptr;

void keepCritical(QtMsgType type, const QMessageLogContext& context, const QString& message)
{
    if ((type == QtCriticalMsg || type == QtFatalMsg) && shownBy != nullptr)
        shownBy(type, context, message);
}

} // namespace

OffscreenApplication::OffscreenApplication()
{
    if (QCoreApplication::instance() != nullptr)
        return;
    handler_ = qInstallMessageHandler(keepCritical);
    shownBy = handler_;
    const std::string locale = std::setlocale(LC_ALL, nullptr);
    argv_[0] = programName;
    argv_[1] = platformOption;
    argv_[2] = offscreen;
    argc_ = 3;
    application_ = std::make_unique<QGuiApplication>(argc_, argv_);
    std::setlocale(LC_ALL, locale.c_str());
}

OffscreenApplication::~OffscreenApplication()
{
    if (!application_)
        return;
    application_.reset();
    qInstallMessageHandler(handler_);
}

} // namespace qm::picture
