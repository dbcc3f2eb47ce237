#pragma once
#include "picture/raster_painter.h"

#include <QFont>

namespace qm::picture {

// PNG files painted by Qt Gui, pixel for pixel as the window's box paints
// the picture, with the numbers in `font`.
class QtRasterPainter : public RasterPainter {
public:
    explicit QtRasterPainter(QFont font) : font_(std::move(font)) {}

    RasterOutcome write(const TreeSnapshot& tree, const TreePlaces& places, const PictureStyle& style,
                        PictureFormat format, UserInterface& ui, const ByteSink& out) override;

private:
    QFont font_;
};

} // namespace qm::picture
