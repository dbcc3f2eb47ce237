#pragma once

class QWidget;

namespace qm::ui {

// Asks the window manager for a title bar whose only button is close, and a
// window that can only be moved and closed (no minimise, maximise or
// resize), in the hints X11 window managers read. Call it once the window
// exists and before it is mapped (from its showEvent); elsewhere it does
// nothing.
void askForCloseOnlyTitleBar(QWidget& window);

} // namespace qm::ui
