#pragma once
#include "core/graph.h"
#include "tree_places.h"

#include <optional>
#include <string_view>

namespace qm::picture {

// The files a picture is written as: SVG by the engine itself, PNG by a
// painter with a graphics library (raster_painter.h).
enum class PictureFormat { Svg, Png };

// The format a file name asks for by its extension, ".svg" or ".png" in any
// case; nothing for another.
std::optional<PictureFormat> pictureFormatOf(std::string_view path);
// The format of a name as options give it, "svg" or "png" in any case.
std::optional<PictureFormat> pictureFormatNamed(std::string_view name);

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

} // namespace qm::picture
