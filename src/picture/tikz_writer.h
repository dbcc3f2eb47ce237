#pragma once
#include "image_marks.h"
#include "picture_format.h"
#include "picture_style.h"
#include "tree_strokes.h"
#include "vertex_names.h"

#include <string>
#include <string_view>

namespace qm::picture {

// A picture as a TikZ picture for LaTeX, written by parts that join into
// one as the SVG writer's do: the head, the strokes of stretches of the
// drawing order, the end. The picture is a tikzpicture to \input into a
// document that loads the tikz package; `standalone` makes it a whole
// document instead (the article class, its page the picture's size, for
// pdflatex, lualatex or xelatex). Coordinates are the picture's pixels, 3/4
// of a PostScript point (bp) each, y downwards, exact to a hundredth; the
// numbers are set in the document's own font at the style's size, each in
// a box of the font's height as in the other formats; a vertex with a name
// in `names` shows the name. Needs TikZ 3 (Debian's texlive-pictures).
std::string tikzHead(PictureSize size, std::string_view title, const PictureStyle& style, bool standalone);
void appendTikzStrokes(std::string& text, const TreeStrokes& strokes, i32 from, i32 to, const PictureStyle& style,
                       ImageMarks image = {}, const LabelMetrics& metrics = {}, VertexNames names = {});
std::string_view tikzEnd(bool standalone);

// `bytes` fit for a TeX comment: the control characters left out.
std::string commentText(std::string_view bytes);
// `bytes` as text LaTeX sets as it reads: its ten special characters
// written as commands, the control characters left out.
std::string latexText(std::string_view bytes);

} // namespace qm::picture
