#pragma once
#include <QSize>

class QWidget;

namespace qm::ui {

// The main window's client area at start-up, which is also the least it
// can be made: the page control above a status bar.
inline constexpr int clientWidth = 649;
inline constexpr int clientHeight = 453;
inline constexpr int statusHeight = 20;
inline constexpr QSize pagesAtStart{clientWidth, clientHeight - statusHeight};
// Where the progress bar starts over the status bar.
inline constexpr int progressLeft = 400;

// How much more room than at start-up the page control around `page` has
// (nothing while the page is not in one). Pages lay themselves out as at
// start-up and give this to the parts that grow.
QSize extraRoom(const QWidget& page);

} // namespace qm::ui
