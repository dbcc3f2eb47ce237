#pragma once
#include <QPixmap>

namespace qm::ui {

// The program's icon: a small blue tree on white, drawn at `side` pixels.
QPixmap programIcon(int side);

} // namespace qm::ui
