#include "window_hints.h"

#include <QGuiApplication>
#include <QWidget>

#if QM_HAVE_XCB && QT_CONFIG(xcb)
#include <QtGui/qguiapplication_platform.h>

#include <xcb/xcb.h>

#include <cstdint>
#include <cstdlib>
#endif

namespace qm::ui {

void askForCloseOnlyTitleBar([[maybe_unused]] QWidget& window)
{
#if QM_HAVE_XCB && QT_CONFIG(xcb)
    // Qt adds resize to the functions, and some window managers then offer
    // maximise; the Motif hints below state the functions and decorations
    // exactly.
    auto* x11 = qApp->nativeInterface<QNativeInterface::QX11Application>();
    if (x11 == nullptr || x11->connection() == nullptr)
        return;
    xcb_connection_t* connection = x11->connection();
    static constexpr char name[] = "_MOTIF_WM_HINTS";
    xcb_intern_atom_reply_t* atom =
        xcb_intern_atom_reply(connection, xcb_intern_atom(connection, 0, sizeof name - 1, name), nullptr);
    if (atom == nullptr)
        return;
    constexpr std::uint32_t functionsAndDecorations = 1 | 2;
    constexpr std::uint32_t moveAndClose = 4 | 32;
    constexpr std::uint32_t borderAndTitle = 2 | 8;
    const std::uint32_t hints[5] = {functionsAndDecorations, moveAndClose, borderAndTitle, 0, 0};
    xcb_change_property(connection, XCB_PROP_MODE_REPLACE, static_cast<xcb_window_t>(window.winId()), atom->atom,
                        atom->atom, 32, 5, hints);
    std::free(atom);
    xcb_flush(connection);
#endif
}

} // namespace qm::ui
