#pragma once
#include <QtGlobal>

#include <memory>
#include <string>

class QGuiApplication;

namespace qm::picture {

// What painting a picture needs of Qt (its fonts above all), for a program
// that otherwise runs without it: a QGuiApplication on the offscreen
// platform, whatever display there is or is not, for as long as this lives.
// Where the process has a Qt application already, that one serves. The C
// locale stays as it was (Qt would set it from the environment), and Qt's
// own notes and warnings are not shown meanwhile: the caller says what went
// wrong in its own words.
class OffscreenApplication {
public:
    OffscreenApplication();
    ~OffscreenApplication();
    OffscreenApplication(const OffscreenApplication&) = delete;
    OffscreenApplication& operator=(const OffscreenApplication&) = delete;

private:
    int argc_ = 0;
    char* argv_[4] = {};
    std::unique_ptr<QGuiApplication> application_;
    QtMessageHandler handler_ = nullptr;
};

} // namespace qm::picture
