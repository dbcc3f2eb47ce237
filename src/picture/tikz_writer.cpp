#include "tikz_writer.h"

#include "number_text.h"

#include <algorithm>
#include <charconv>

namespace qm::picture {

namespace {

// Vertices' strokes take some 110 bytes each.
constexpr std::size_t bytesPerVertex = 120;

// A length of the picture's pixels in PostScript points (TeX's bp), 1/72
// inch, as PDF measures.
void appendPoints(std::string& out, double pixels)
{
    appendNumber(out, pixels * pointsPerPixel);
    out += "bp";
}

void appendPoint(std::string& out, Point at)
{
    out += '(';
    appendNumber(out, at.x);
    out += ',';
    appendNumber(out, at.y);
    out += ')';
}

void appendColour(std::string& out, std::string_view name, Colour colour)
{
    out += "\\definecolor{";
    out += name;
    out += "}{RGB}{";
    out += std::to_string(colour.red) + ',' + std::to_string(colour.green) + ',' + std::to_string(colour.blue);
    out += "}\n";
}

class TikzPainter : public StrokePainter {
public:
    TikzPainter(std::string& out, const PictureStyle& style, ImageMarks image, VertexNames names)
        : out_(out), style_(style), image_(image), names_(names)
    {
    }

    void line(Point from, Point to, i32 vertex, i32 parentVertex) override
    {
        const auto [parent, child] = lineEnds(from, to, style_);
        out_ += image_.holdsLine(vertex, parentVertex) ? "\\draw[qm image] " : "\\draw ";
        appendPoint(out_, parent);
        out_ += " -- ";
        appendPoint(out_, child);
        out_ += ";\n";
    }

    void mark(Point at, i32 vertex) override
    {
        const i32 pattern = image_.of(vertex);
        const Point beside{at.x + style_.labelOffset.x, at.y + style_.labelOffset.y};
        const Point mirrored{at.x - style_.labelOffset.x, at.y + style_.labelOffset.y};
        switch (style_.labels) {
        case LabelPlace::Beside:
            node("qm number, anchor=north west", beside, vertex, names_);
            if (pattern != 0)
                node("qm pattern", mirrored, pattern, image_.patternNames);
            out_ += pattern != 0 ? "\\draw[qm mark, qm image] " : "\\draw[qm mark] ";
            appendPoint(out_, at);
            out_ += " circle[radius=";
            appendPoints(out_, style_.markDiameter / 2);
            out_ += "];\n";
            break;
        case LabelPlace::Inside:
            node(pattern != 0 ? "qm inside, qm image" : "qm inside", at, vertex, names_);
            if (pattern != 0)
                node("qm pattern", mirrored, pattern, image_.patternNames);
            break;
        case LabelPlace::None:
            out_ += pattern != 0 ? "\\node[qm inside, qm image] at " : "\\node[qm inside] at ";
            appendPoint(out_, at);
            out_ += " {};\n";
            if (pattern != 0)
                node("qm pattern", mirrored, pattern, image_.patternNames);
            break;
        }
    }

private:
    // A node showing the vertex's name in `names`, or its number.
    void node(std::string_view options, Point at, i32 number, VertexNames names)
    {
        out_ += "\\node[";
        out_ += options;
        out_ += "] at ";
        appendPoint(out_, at);
        out_ += " {";
        if (const std::string* name = names.of(number)) {
            out_ += latexText(*name);
        } else {
            char digits[16];
            out_.append(digits, std::to_chars(digits, digits + sizeof digits, number).ptr);
        }
        out_ += "};\n";
    }

    std::string& out_;
    const PictureStyle& style_;
    ImageMarks image_;
    VertexNames names_;
};

} // namespace

std::string commentText(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
            text += c;
    return text;
}

std::string latexText(std::string_view bytes)
{
    std::string text;
    for (const char c : bytes) {
        switch (c) {
        case '\\': text += "\\textbackslash{}"; break;
        case '^': text += "\\textasciicircum{}"; break;
        case '~': text += "\\textasciitilde{}"; break;
        case '{':
        case '}':
        case '$':
        case '&':
        case '#':
        case '_':
        case '%':
            text += '\\';
            text += c;
            break;
        default:
            if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7f)
                text += c;
        }
    }
    return text;
}

std::string tikzHead(PictureSize size, std::string_view title, const PictureStyle& style, bool standalone)
{
    const LabelMetrics metrics;
    const auto width = static_cast<double>(size.width);
    const auto height = static_cast<double>(size.height);
    std::string head = "% " + commentText(title) + "\n% A rooted tree drawn by Quillmore, ";
    head += standalone ? "a whole document: pdflatex it.\n"
                       : "a tikzpicture: \\input it into a document that loads the tikz package.\n";
    if (standalone) {
        head += "\\documentclass{article}\n\\usepackage{tikz}\n\\pagestyle{empty}\n\\setlength{\\paperwidth}{";
        appendPoints(head, width);
        head += "}\n\\setlength{\\paperheight}{";
        appendPoints(head, height);
        head += "}\n"
                "\\ifdefined\\pdfpagewidth\\pdfpagewidth=\\paperwidth\\pdfpageheight=\\paperheight\n"
                "\\else\\ifdefined\\pagewidth\\pagewidth=\\paperwidth\\pageheight=\\paperheight\\fi\\fi\n"
                "\\setlength{\\hoffset}{-1in}\\setlength{\\voffset}{-1in}\n"
                "\\setlength{\\oddsidemargin}{0pt}\\setlength{\\topmargin}{0pt}\n"
                "\\setlength{\\headheight}{0pt}\\setlength{\\headsep}{0pt}\\setlength{\\footskip}{0pt}\n"
                "\\setlength{\\textwidth}{\\paperwidth}\\setlength{\\textheight}{\\paperheight}\n"
                "\\setlength{\\parindent}{0pt}\n"
                "\\begin{document}\n";
    }
    head += "\\begingroup\n";
    appendColour(head, "qmink", style.ink);
    appendColour(head, "qmlabel", style.labelInk);
    appendColour(head, "qmpaper", style.paper);
    appendColour(head, "qmimage", style.imageInk);
    head += "\\begin{tikzpicture}[x=0.75bp, y=-0.75bp, line cap=rect, color=qmink, line width=";
    appendPoints(head, style.lineWidth);
    head += ",\n  qm mark/.style={fill=qmpaper},\n  qm image/.style={draw=qmimage, line width=";
    appendPoints(head, style.imageLineWidth);
    head += "},\n  qm text/.style={inner sep=0pt, font=\\fontsize{";
    appendPoints(head, style.fontSize);
    head += "}{";
    appendPoints(head, style.fontSize * 1.2);
    head += "}\\selectfont},\n  qm number/.style={qm text, text=qmlabel, fill=qmpaper, text height=";
    appendPoints(head, metrics.ascent * style.fontSize);
    head += ", text depth=";
    appendPoints(head, metrics.descent * style.fontSize);
    head += "},\n  qm pattern/.style={qm number, text=qmimage, anchor=north east},\n"
            "  qm inside/.style={qm text, text=qmlabel, circle, draw, fill=qmpaper, minimum size=";
    appendPoints(head, style.markDiameter);
    head += "}]\n";
    // The picture's whole size, its margins included, as the others have it.
    head += "\\path[use as bounding box] (0,0) rectangle ";
    appendPoint(head, {width, height});
    head += ";\n";
    return head;
}

void appendTikzStrokes(std::string& text, const TreeStrokes& strokes, i32 from, i32 to, const PictureStyle& style,
                       ImageMarks image, const LabelMetrics&, VertexNames names)
{
    text.reserve(text.size() + static_cast<std::size_t>(std::max(to - from, 0)) * bytesPerVertex);
    TikzPainter painter(text, style, image, names);
    strokes.paint(painter, from, to);
}

std::string_view tikzEnd(bool standalone)
{
    return standalone ? "\\end{tikzpicture}\n\\endgroup\n\\end{document}\n" : "\\end{tikzpicture}\n\\endgroup\n";
}

} // namespace qm::picture
