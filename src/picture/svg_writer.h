#pragma once
#include "image_marks.h"
#include "picture_format.h"
#include "picture_style.h"
#include "tree_strokes.h"
#include "vertex_names.h"

#include <string>
#include <string_view>

namespace qm::picture {

// An SVG document of a picture, written by parts that join into one: the
// head (the document's size in CSS pixels, its title and description, the
// background, the group that gives every stroke the style), the strokes of
// stretches of the drawing order, one after the other, and the end. Each
// stroke is an element of its own, in the order the window paints them: a
// line, then the mark: a number beside its circle and its box before the
// circle, one inside after it, a pattern's number (`image`) and its box
// after the vertex's own. Coordinates are written exactly to a hundredth of
// a pixel, however large the picture. A vertex shows its name in place of
// its number where `names` has one.
std::string svgHead(PictureSize size, std::string_view title, const PictureStyle& style);
std::string svgStrokes(const TreeStrokes& strokes, i32 from, i32 to, const PictureStyle& style,
                       ImageMarks image = {}, const LabelMetrics& metrics = {}, VertexNames names = {});
// The same, appended to `text`.
void appendSvgStrokes(std::string& text, const TreeStrokes& strokes, i32 from, i32 to, const PictureStyle& style,
                      ImageMarks image = {}, const LabelMetrics& metrics = {}, VertexNames names = {});
std::string_view svgEnd();

// `bytes` as XML character data: UTF-8 kept and escaped, any byte that is no
// part of a UTF-8 character read as U+FFFD, and the control characters XML
// cannot hold left out (a library's names are any bytes but blanks).
std::string xmlText(std::string_view bytes);

} // namespace qm::picture
