#include "svg_writer.h"

#include "number_text.h"
#include "picture_settings.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qm::picture {

namespace {

// Vertices' strokes take some 190 bytes each.
constexpr std::size_t bytesPerVertex = 200;

void appendColour(std::string& out, Colour colour) { out += colourText(colour); }

// name="value" with a space before it.
void appendAttribute(std::string& out, std::string_view name, double value)
{
    out += ' ';
    out += name;
    out += "=\"";
    appendNumber(out, value);
    out += '"';
}

class SvgPainter : public StrokePainter {
public:
    SvgPainter(std::string& out, const PictureStyle& style, const LabelMetrics& metrics, ImageMarks image,
               VertexNames names)
        : out_(out), style_(style), image_(image), names_(names), labelWidth_(metrics.digitWidth * style.fontSize),
          labelHeight_((metrics.ascent + metrics.descent) * style.fontSize), baseline_(metrics.ascent * style.fontSize),
          insideBaseline_(metrics.digitHeight * style.fontSize / 2)
    {
        appendColour(labelInk_, style.labelInk);
        imageStroke_ = " stroke=\"";
        appendColour(imageStroke_, style.imageInk);
        imageStroke_ += '"';
        appendAttribute(imageStroke_, "stroke-width", style.imageLineWidth);
        appendColour(imageInk_, style.imageInk);
    }

    void line(Point from, Point to, i32 vertex, i32 parentVertex) override
    {
        const auto [parent, child] = lineEnds(from, to, style_);
        element_.text("<line");
        element_.attribute(" x1=\"", parent.x);
        element_.attribute(" y1=\"", parent.y);
        element_.attribute(" x2=\"", child.x);
        element_.attribute(" y2=\"", child.y);
        if (image_.holdsLine(vertex, parentVertex))
            element_.text(imageStroke_);
        element_.text("/>\n");
        element_.appendTo(out_);
    }

    void mark(Point at, i32 vertex) override
    {
        const i32 pattern = image_.of(vertex);
        switch (style_.labels) {
        case LabelPlace::Beside:
            number(vertex, names_, at.x + style_.labelOffset.x, at.y + style_.labelOffset.y, labelInk_, false);
            if (pattern != 0)
                patternNumber(pattern, at);
            circle(at, pattern != 0);
            break;
        case LabelPlace::Inside:
            circle(at, pattern != 0);
            element_.text("<text");
            element_.attribute(" x=\"", at.x);
            element_.attribute(" y=\"", at.y + insideBaseline_);
            element_.text(" text-anchor=\"middle\" fill=\"");
            element_.text(labelInk_);
            element_.text("\" stroke=\"none\">");
            content(vertex, names_);
            if (pattern != 0)
                patternNumber(pattern, at);
            break;
        case LabelPlace::None:
            circle(at, pattern != 0);
            if (pattern != 0)
                patternNumber(pattern, at);
            break;
        }
    }

private:
    // The pattern vertex's number (or name) to the upper left of its image.
    void patternNumber(i32 pattern, Point at)
    {
        number(pattern, image_.patternNames, at.x - style_.labelOffset.x, at.y + style_.labelOffset.y, imageInk_,
               true);
    }

    // A vertex's number (or name) on a box of the paper whose top-left
    // corner is at (x, top), or its top-right corner where `leftward`.
    void number(i32 value, VertexNames names, double x, double top, const std::string& ink, bool leftward)
    {
        const double width = labelWidth_ * names.length(value);
        const double left = leftward ? x - width : x;
        element_.text("<rect");
        element_.attribute(" x=\"", left);
        element_.attribute(" y=\"", top);
        element_.attribute(" width=\"", width);
        element_.attribute(" height=\"", labelHeight_);
        element_.text(" stroke=\"none\"/>\n<text");
        element_.attribute(" x=\"", left);
        element_.attribute(" y=\"", top + baseline_);
        element_.text(" fill=\"");
        element_.text(ink);
        element_.text("\" stroke=\"none\">");
        content(value, names);
    }

    // The text element's content and its end: the vertex's name, or its
    // number. A name may be long, so it goes straight to the output.
    void content(i32 vertex, VertexNames names)
    {
        if (const std::string* name = names.of(vertex)) {
            element_.appendTo(out_);
            out_ += xmlText(*name);
        } else {
            element_.whole(vertex);
        }
        element_.text("</text>\n");
        element_.appendTo(out_);
    }

    void circle(Point at, bool inImage)
    {
        element_.text("<circle");
        element_.attribute(" cx=\"", at.x);
        element_.attribute(" cy=\"", at.y);
        element_.attribute(" r=\"", style_.markDiameter / 2);
        if (inImage)
            element_.text(imageStroke_);
        element_.text("/>\n");
        element_.appendTo(out_);
    }

    ElementText element_;
    std::string& out_;
    const PictureStyle& style_;
    ImageMarks image_;
    VertexNames names_;
    double labelWidth_;
    double labelHeight_;
    double baseline_;
    double insideBaseline_;
    std::string labelInk_;
    std::string imageInk_;
    std::string imageStroke_; // the attributes of an image's line or circle
};

// The length of the UTF-8 character that starts `bytes`, or 0 when it does
// not start one (a stray or overlong byte, a surrogate, beyond U+10FFFF).
std::size_t utf8Length(std::string_view bytes, char32_t& character)
{
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(bytes[k]); };
    const unsigned char first = byte(0);
    if (first < 0x80) {
        character = first;
        return 1;
    }
    std::size_t length = 0;
    char32_t value = 0;
    char32_t least = 0;
    if ((first & 0xe0) == 0xc0) {
        length = 2;
        value = first & 0x1f;
        least = 0x80;
    } else if ((first & 0xf0) == 0xe0) {
        length = 3;
        value = first & 0x0f;
        least = 0x800;
    } else if ((first & 0xf8) == 0xf0) {
        length = 4;
        value = first & 0x07;
        least = 0x10000;
    } else {
        return 0;
    }
    if (bytes.size() < length)
        return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(k) & 0xc0) != 0x80)
            return 0;
        value = value << 6 | (byte(k) & 0x3f);
    }
    if (value < least || value > 0x10ffff || (value >= 0xd800 && value <= 0xdfff))
        return 0;
    character = value;
    return length;
}

} // namespace

std::string xmlText(std::string_view bytes)
{
    std::string text;
    text.reserve(bytes.size());
    while (!bytes.empty()) {
        char32_t character = 0;
        const std::size_t length = utf8Length(bytes, character);
        if (length == 0) {
            text += "\xef\xbf\xbd"; // U+FFFD
            bytes.remove_prefix(1);
            continue;
        }
        switch (character) {
        case '&': text += "&amp;"; break;
        case '<': text += "&lt;"; break;
        case '>': text += "&gt;"; break;
        case '"': text += "&quot;"; break;
        default:
            if (character >= 0x20 && character != 0xfffe && character != 0xffff)
                text += bytes.substr(0, length);
        }
        bytes.remove_prefix(length);
    }
    return text;
}

std::string svgHead(PictureSize size, std::string_view title, const PictureStyle& style)
{
    const auto width = static_cast<double>(size.width);
    const auto height = static_cast<double>(size.height);
    std::string head = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
                       "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\"";
    appendAttribute(head, "width", width);
    appendAttribute(head, "height", height);
    head += " viewBox=\"0 0 ";
    appendNumber(head, width);
    head += ' ';
    appendNumber(head, height);
    head += "\">\n<title>";
    head += xmlText(title);
    head += "</title>\n<desc>A rooted tree drawn by Quillmore</desc>\n<rect";
    appendAttribute(head, "width", width);
    appendAttribute(head, "height", height);
    head += " fill=\"";
    appendColour(head, style.paper);
    head += "\"/>\n<g fill=\"";
    appendColour(head, style.paper);
    head += "\" stroke=\"";
    appendColour(head, style.ink);
    head += '"';
    appendAttribute(head, "stroke-width", style.lineWidth);
    head += " stroke-linecap=\"square\" font-family=\"DejaVu Sans, sans-serif\"";
    appendAttribute(head, "font-size", style.fontSize);
    head += ">\n";
    return head;
}

void appendSvgStrokes(std::string& text, const TreeStrokes& strokes, i32 from, i32 to, const PictureStyle& style,
                      ImageMarks image, const LabelMetrics& metrics, VertexNames names)
{
    text.reserve(text.size() + static_cast<std::size_t>(std::max(to - from, 0)) * bytesPerVertex);
    SvgPainter painter(text, style, metrics, image, names);
    strokes.paint(painter, from, to);
}

std::string svgStrokes(const TreeStrokes& strokes, i32 from, i32 to, const PictureStyle& style, ImageMarks image,
                       const LabelMetrics& metrics, VertexNames names)
{
    std::string text;
    appendSvgStrokes(text, strokes, from, to, style, image, metrics, names);
    return text;
}

std::string_view svgEnd() { return "</g>\n</svg>\n"; }

} // namespace qm::picture
