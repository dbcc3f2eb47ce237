#include "display_probe.h"

#include <QFileInfo>
#include <QtGlobal>

#include <cstdio>
#include <cstdlib>
#include <mutex>

#if QM_HAVE_XCB
#include <xcb/xcb.h>
#endif

namespace qm::ui {

namespace {

// The value after Qt's option `name` ("-platform" or "--platform"), the
// last one given as Qt takes it; empty when there is none.
QString qtOption(const QStringList& arguments, const QString& name)
{
    QString value;
    for (qsizetype k = 1; k + 1 < arguments.size(); ++k)
        if (arguments[k] == u'-' + name || arguments[k] == QStringLiteral("--") + name)
            value = arguments[++k];
    return value;
}

bool xReachable(const QString& displayName)
{
    const QByteArray name = displayName.isEmpty() ? qgetenv("DISPLAY") : displayName.toLocal8Bit();
    if (name.isEmpty())
        return false;
#if QM_HAVE_XCB
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const bool connected = xcb_connection_has_error(connection) == 0;
    xcb_disconnect(connection);
    return connected;
#else
    return true;
#endif
}

bool waylandReachable()
{
    QString socket = qEnvironmentVariable("WAYLAND_DISPLAY", QStringLiteral("wayland-0"));
    if (!QFileInfo(socket).isAbsolute()) {
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        if (runtime.isEmpty())
            return false;
        socket = runtime + u'/' + socket;
    }
    // Not a regular file, a folder or nothing: a socket.
    const QFileInfo found(socket);
    return found.exists() && !found.isFile() && !found.isDir();
}

} // namespace

Display probeDisplay(const QStringList& arguments)
{
    QString platforms = qtOption(arguments, QStringLiteral("platform"));
    if (platforms.isEmpty())
        platforms = qEnvironmentVariable("QT_QPA_PLATFORM");
    const QString xDisplay = qtOption(arguments, QStringLiteral("display"));
    if (platforms.isEmpty())
        return xReachable(xDisplay) || waylandReachable() ? Display::Seen : Display::Unreachable;
    // Qt tries the platforms of a list in turn: "wayland;xcb".
    bool unseen = false;
    for (const QString& entry : platforms.split(u';', Qt::SkipEmptyParts)) {
        const QString name = entry.section(u':', 0, 0);
        if (name == QStringLiteral("xcb")) {
            if (xReachable(xDisplay))
                return Display::Seen;
        } else if (name.startsWith(QStringLiteral("wayland"))) {
            if (waylandReachable())
                return Display::Seen;
        } else if (name == QStringLiteral("offscreen") || name == QStringLiteral("minimal")) {
            unseen = true;
        } else {
            return Display::Seen; // a framebuffer, VNC ...: Qt's own to open
        }
    }
    return unseen ? Display::Unseen : Display::Unreachable;
}

ApplicationArguments::ApplicationArguments(int argc, char* argv[], Display display)
{
    for (int k = 0; k < argc; ++k)
        bytes_.emplace_back(argv[k]);
    if (display == Display::Unreachable) {
        // The last -platform is the one Qt takes.
        bytes_.emplace_back("-platform");
        bytes_.emplace_back("offscreen");
    }
    for (QByteArray& argument : bytes_)
        pointers_.push_back(argument.data());
    argc_ = static_cast<int>(bytes_.size());
    pointers_.push_back(nullptr);
}

namespace {

struct HeldMessage {
    QtMsgType type;
    QString text;
    QByteArray file, function, category;
    int line;
};

std::mutex guardLock;
QtMessageHandler previousHandler = nullptr;
QByteArray failureReason;
bool droppingMessages = false;
std::vector<HeldMessage> heldMessages;

void holdMessage(QtMsgType type, const QMessageLogContext& context, const QString& text)
{
    if (type == QtFatalMsg) {
        // Qt's words name its plug-ins; the user wants to hear why there
        // is no window.
        std::fputs(failureReason.constData(), stderr);
        std::fflush(stderr);
        std::_Exit(1);
    }
    const std::lock_guard lock(guardLock);
    heldMessages.push_back({type, text, context.file, context.function, context.category, context.line});
}

} // namespace

PlatformStartGuard::PlatformStartGuard(QByteArray reason, bool dropMessages)
{
    failureReason = std::move(reason);
    droppingMessages = dropMessages;
    previousHandler = qInstallMessageHandler(holdMessage);
}

PlatformStartGuard::~PlatformStartGuard()
{
    qInstallMessageHandler(previousHandler);
    std::vector<HeldMessage> held;
    {
        const std::lock_guard lock(guardLock);
        held.swap(heldMessages);
    }
    if (droppingMessages)
        return;
    for (const HeldMessage& message : held) {
        const QMessageLogContext context(message.file.constData(), message.line, message.function.constData(),
                                         message.category.constData());
        qt_message_output(message.type, context, message.text);
    }
}

} // namespace qm::ui
