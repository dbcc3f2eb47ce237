#pragma once
#include "core/user_interface.h"
#include "image_marks.h"
#include "picture_format.h"
#include "picture_style.h"
#include "tree_places.h"

#include <functional>
#include <string_view>

namespace qm::picture {

// Where a picture file's bytes go, in order; false once they cannot.
using ByteSink = std::function<bool(std::string_view)>;

enum class RasterOutcome {
    Written,
    // The user asked to stop.
    Stopped,
    // The sink took no more.
    SinkFailed,
    // No memory for the image (the picture fits pngFits).
    NoMemory,
};

// A whole picture to paint: the tree, its places, its style, and the image
// of an embedding to mark in it.
struct PaintedPicture {
    const TreeSnapshot& tree;
    const TreePlaces& places;
    const PictureStyle& style;
    ImageMarks image;
    // A PDF's title.
    std::string_view title;
};

// What draws the picture files that take a graphics library, PNG (pixels)
// and PDF: the window links one, built on Qt Gui; the batch command, which
// links no graphics library, loads the same one as a plug-in only when such
// a file is asked for (raster_plugin.h). It paints the whole picture as the
// window paints it, on the paper, the tree a stretch of the drawing order at
// a time: the progress maximum set to the number of stretches and stepped
// once per stretch, a stop asked for through `ui` taken between stretches;
// then it hands the encoded file to `out`. A PNG must fit pngFits, a PDF
// pdfFits (its page is the picture's size, a pixel 3/4 point).
class RasterPainter {
public:
    virtual ~RasterPainter() = default;
    virtual RasterOutcome write(const PaintedPicture& picture, PictureFormat format, UserInterface& ui,
                                const ByteSink& out) = 0;
};

// The stretch of the drawing order painted between two looks at a stop.
inline constexpr i32 stretchVertices = 2048;
inline i32 stretchCount(i32 vertices) { return (vertices + stretchVertices - 1) / stretchVertices; }

} // namespace qm::picture
