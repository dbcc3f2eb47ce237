#include "window_geometry.h"

#include <QTabWidget>

namespace qm::ui {

QSize extraRoom(const QWidget& page)
{
    for (const QWidget* up = page.parentWidget(); up != nullptr; up = up->parentWidget())
        if (const auto* pages = qobject_cast<const QTabWidget*>(up))
            return (pages->size() - pagesAtStart).expandedTo({0, 0});
    return {0, 0};
}

} // namespace qm::ui
