#pragma once

class QWidget;

namespace qm::ui {

// Asks the window manager for a title bar without buttons and a window that
// can only be moved (no minimise, maximise, resize or close), in the hints
// X11 window managers read. Call it once the window exists and before it is
// mapped (from its showEvent); elsewhere it does nothing.
void askForBareTitleBar(QWidget& window);

} // namespace qm::ui
