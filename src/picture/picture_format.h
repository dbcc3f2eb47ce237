#pragma once
#include "core/graph.h"
#include "tree_places.h"

#include <optional>
#include <string_view>

namespace qm::picture {

// The files a picture is written as: SVG and TikZ (a LaTeX picture) by the
// engine itself, PNG and PDF by a painter with a graphics library
// (raster_painter.h).
enum class PictureFormat { Svg, Png, Pdf, Tikz };

// The format a file name asks for by its extension, ".svg", ".png", ".pdf"
// or ".tex" in any case; nothing for another.
std::optional<PictureFormat> pictureFormatOf(std::string_view path);
// The format of a name as options give it, "svg", "png", "pdf" or "tikz" in
// any case.
std::optional<PictureFormat> pictureFormatNamed(std::string_view name);
// Whether the graphics library's painter draws it.
inline bool paintedByLibrary(PictureFormat format)
{
    return format == PictureFormat::Png || format == PictureFormat::Pdf;
}

// A picture's size in whole pixels, its extent rounded up.
struct PictureSize {
    i64 width = 0;
    i64 height = 0;
    friend bool operator==(const PictureSize&, const PictureSize&) = default;
};
PictureSize pictureSize(const TreePlaces& places);

// The largest PNG image made. Qt's PNG writer (libpng) takes at most a
// million pixels a side, and the image is held whole in memory, 4 bytes a
// pixel, while it is painted and encoded: 1 GiB at most.
inline constexpr i64 pngSideLimit = 1'000'000;
inline constexpr i64 pngPixelLimit = i64{1} << 28;

// True when a PNG image of `size` is within those bounds.
bool pngFits(PictureSize size);

// A PDF page is at most 14400 points a side (200 inches: the bound PDF's
// readers keep to); a picture's pixel is 3/4 point, as at 96 pixels an inch.
inline constexpr double pointsPerPixel = 0.75;
inline constexpr i64 pdfSideLimit = 19'200;
bool pdfFits(PictureSize size);

} // namespace qm::picture
