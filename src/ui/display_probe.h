#pragma once
#include <QStringList>

#include <vector>

namespace qm::ui {

// What the window's platform offers to show it on, found before the
// application exists: Qt ends the program (an abort) when its platform
// cannot start, as xcb without an X server does.
enum class Display {
    // An X or Wayland platform that cannot reach its server.
    Unreachable,
    // Offscreen or minimal: the window runs, but nobody sees a message box.
    Unseen,
    Seen,
};

// From the arguments (-platform, -display) and the environment
// (QT_QPA_PLATFORM, DISPLAY, WAYLAND_DISPLAY, XDG_RUNTIME_DIR).
Display probeDisplay(const QStringList& arguments);

// The program's arguments, kept alive for the application, with
// "-platform offscreen" added where the display is unreachable: the
// application then starts all the same, to read the command line.
class ApplicationArguments {
public:
    ApplicationArguments(int argc, char* argv[], Display display);
    int& argc() { return argc_; }
    char** argv() { return pointers_.data(); }

private:
    std::vector<QByteArray> bytes_;
    std::vector<char*> pointers_;
    int argc_ = 0;
};

// While it lives, a failure of Qt to start its platform ends the program
// with exit code 1 and `reason` on standard error, in place of Qt's abort;
// Qt's other messages meanwhile are held back, and passed on at the end
// unless `dropMessages` (an offscreen start only to read the arguments).
class PlatformStartGuard {
public:
    PlatformStartGuard(QByteArray reason, bool dropMessages);
    ~PlatformStartGuard();
    PlatformStartGuard(const PlatformStartGuard&) = delete;
    PlatformStartGuard& operator=(const PlatformStartGuard&) = delete;
};

} // namespace qm::ui
