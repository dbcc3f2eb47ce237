#pragma once
#include "picture_style.h"
#include "tree_places.h"
#include "vertex_names.h"

#include <optional>
#include <string>
#include <string_view>

namespace qm::picture {

// Where a layout puts the vertices: by their rank in their level (the
// window's, the default), or the tidy drawing of the rooted tree.
enum class PictureLayout { Level, Tidy };

// The two looks a picture starts from: one for a paper (draw's default) and
// the window's own.
enum class PictureLook { Paper, Window };

// What the user sets about a picture, in draw's options or the window's
// Save Picture: each setting left unset takes its look's value for the tree
// drawn. Sizes are in the picture's pixels (1/96 inch when it is shown at
// 100%), before the scale, which enlarges the whole picture.
struct PictureSettings {
    PictureLayout layout = PictureLayout::Level;
    PictureLook look = PictureLook::Paper;
    std::optional<LabelPlace> labels{};
    double scale = 1;
    std::optional<double> fontSize{};
    std::optional<double> lineWidth{};
    std::optional<double> nodeSize{};
    std::optional<Colour> colour{};      // lines and circles
    std::optional<Colour> imageColour{}; // an embedding's image
    friend bool operator==(const PictureSettings&, const PictureSettings&) = default;
};

// The paper look's fixed parts: black on white, a red image, lines of one
// pixel (3/4 point) and an image's of 2.5, numbers in 11-pixel type (8.25
// point, the size of a figure's labels beside 10-point text); numbers
// inside circles that fit the widest up to 99 vertices, beside 6-pixel
// circles for more.
inline constexpr double paperFontSize = 11;
inline constexpr i32 paperInsideUpTo = 99;

// A picture of a tree: its style and its places, scaled.
struct PictureGeometry {
    PictureStyle style;
    TreePlaces places;
};

// The style `settings` give a tree of `vertices`, before the scale; one
// whose vertices show names of up to `widestName` characters in place of
// their numbers where it is above 0 (in the paper's look, inside the
// circles by default only when they are as short as numbers there).
PictureStyle pictureStyle(const PictureSettings& settings, i32 vertices, int widestName = 0);

// The whole picture of `tree` as `settings` draw it, with room for the
// numbers of a pattern of `patternVertices` whose image it marks (0: none). The window's look
// places the vertices as the window does: 30 pixels a column or least
// distance and 20 a level (the level layout exactly as levelPlaces), at
// whatever sizes; the paper's sets them as far apart as the marks and
// numbers need: none touches another in the tidy layout, nor in the level
// layout's columns.
// `widths` are the widest names where the vertices show names.
PictureGeometry pictureGeometry(const TreeSnapshot& tree, const PictureSettings& settings, i32 patternVertices = 0,
                                LabelWidths widths = {});

// A colour as #rrggbb (or rrggbb, any case), or one of the sixteen basic
// names of HTML and SVG (black, silver, gray or grey, white, maroon, red,
// purple, fuchsia, green, lime, olive, yellow, navy, blue, teal, aqua).
std::optional<Colour> parseColour(std::string_view text);
// The colour as #rrggbb.
std::string colourText(Colour colour);

// The names options give the layouts, looks and label places, and back.
std::optional<PictureLayout> layoutNamed(std::string_view name);
std::optional<PictureLook> lookNamed(std::string_view name);
std::optional<LabelPlace> labelPlaceNamed(std::string_view name);
std::string_view layoutName(PictureLayout layout);
std::string_view lookName(PictureLook look);
std::string_view labelPlaceName(LabelPlace place);

} // namespace qm::picture
