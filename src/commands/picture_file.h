#pragma once
#include "core/user_interface.h"
#include "picture/picture_format.h"
#include "picture/picture_style.h"
#include "picture/raster_painter.h"
#include "picture/tree_places.h"
#include "picture/vertex_names.h"

#include <ostream>
#include <string>

namespace qm {

// A picture file to write: the whole picture of a tree as its places put
// it, drawn in the style, an embedding's image marked, as `format`.
struct PictureRequest {
    const picture::TreeSnapshot& tree;
    const picture::TreePlaces& places;
    picture::PictureStyle style;
    picture::PictureFormat format = picture::PictureFormat::Svg;
    picture::ImageMarks image = {};
    // The vertices' names, shown in place of their numbers (SVG and TikZ).
    picture::VertexNames names = {};
    // TikZ: a whole LaTeX document rather than a picture to \input.
    bool standalone = false;
    // The file; empty: `standardOutput`.
    std::string path;
    std::ostream* standardOutput = nullptr;
    // The name inside an SVG or TikZ file.
    std::string title;
    // What draws a PNG or PDF; none at hand: they are refused.
    picture::RasterPainter* raster = nullptr;
};

struct PictureWritten {
    enum class Outcome {
        Written,
        // The user asked to stop.
        Stopped,
        // The file could not be written: `reason` says why, in the system's words.
        CannotWrite,
        // Beyond pngFits, or there was no memory for the image.
        PngTooLarge,
        PngNoMemory,
        // A PDF or TikZ picture beyond pdfFits.
        PageTooLarge,
        // A PNG or PDF asked for with no raster painter.
        NoRasterPainter,
    };
    Outcome outcome = Outcome::Written;
    std::string reason;
};

// Writes the picture. A named output is replaced as ReplacedOutput
// replaces it: a regular file through a new file beside it, renamed over it
// once whole, so a failure or a stop leaves an old file as it was; a link
// followed and kept; a device or a pipe, like standard output, gets the
// bytes as they come. The progress maximum is
// set to the number of stretches of the drawing order and stepped once per
// stretch, and a stop asked for through `ui` is taken between stretches.
// An SVG or TikZ file's stretches are made on up to eight threads beside the
// calling one (fewer under an address-space limit, and none where it is
// tight) and joined in order, so its memory stays small whatever the tree.
// Linear in the tree's size; touches no widget, so it may run beside
// the window's thread. An allocation failure on any thread is thrown here
// as std::bad_alloc, with nothing written.
PictureWritten writeTreePicture(const PictureRequest& request, UserInterface& ui);

} // namespace qm
