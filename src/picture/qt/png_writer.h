#pragma once
#include "picture/raster_painter.h"

#include <QFont>

namespace qm::picture {

// PNG files painted by Qt Gui, pixel for pixel as the window's box paints
// the picture, with the numbers in `font`; PDF files painted by the same
// code through Qt's PDF writer, at the places' exact coordinates, the page
// the picture's size at 96 pixels an inch, its fonts embedded.
class QtRasterPainter : public RasterPainter {
public:
    explicit QtRasterPainter(QFont font) : font_(std::move(font)) {}

    RasterOutcome write(const PaintedPicture& picture, PictureFormat format, UserInterface& ui,
                        const ByteSink& out) override;

private:
    QFont font_;
};

} // namespace qm::picture
