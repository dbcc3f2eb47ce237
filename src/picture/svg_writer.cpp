#include "svg_writer.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>

namespace qm::picture {

namespace {

// Vertices' strokes take some 190 bytes each.
constexpr std::size_t bytesPerVertex = 200;

// `value` to a hundredth, without trailing zeros: 20, 25.21, -0.5.
void appendNumber(std::string& out, double value)
{
    char digits[32];
    char* const last = digits + sizeof digits;
    if (!(std::abs(value) < 9e15)) { // beyond what hundredths hold exactly
        out.append(digits, std::to_chars(digits, last, value).ptr);
        return;
    }
    if (const auto whole = static_cast<std::int64_t>(value); static_cast<double>(whole) == value) {
        out.append(digits, std::to_chars(digits, last, whole).ptr);
        return;
    }
    const std::int64_t hundredths = std::llround(value * 100);
    const std::int64_t size = hundredths < 0 ? -hundredths : hundredths;
    if (hundredths < 0)
        out += '-';
    out.append(digits, std::to_chars(digits, last, size / 100).ptr);
    if (size % 100 == 0)
        return;
    out += '.';
    out += static_cast<char>('0' + size % 100 / 10);
    if (size % 10 != 0)
        out += static_cast<char>('0' + size % 10);
}

void appendColour(std::string& out, Colour colour)
{
    constexpr char hex[] = "0123456789abcdef";
    out += '#';
    for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        out += hex[part >> 4];
        out += hex[part & 15];
    }
}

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
    SvgPainter(std::string& out, const PictureStyle& style, const LabelMetrics& metrics)
        : out_(out), style_(style), labelWidth_(metrics.digitWidth * style.fontSize),
          labelHeight_((metrics.ascent + metrics.descent) * style.fontSize), baseline_(metrics.ascent * style.fontSize)
    {
        appendColour(labelInk_, style.labelInk);
    }

    void line(Point parent, Point child, i32) override
    {
        out_ += "<line";
        appendAttribute(out_, "x1", parent.x);
        appendAttribute(out_, "y1", parent.y);
        appendAttribute(out_, "x2", child.x);
        appendAttribute(out_, "y2", child.y);
        out_ += "/>\n";
    }

    void mark(Point at, i32 vertex) override
    {
        char digits[16];
        const auto end = std::to_chars(digits, digits + sizeof digits, vertex).ptr;
        const std::string_view number(digits, static_cast<std::size_t>(end - digits));
        const double left = at.x + style_.labelOffset.x;
        const double top = at.y + style_.labelOffset.y;
        out_ += "<rect";
        appendAttribute(out_, "x", left);
        appendAttribute(out_, "y", top);
        appendAttribute(out_, "width", labelWidth_ * static_cast<double>(number.size()));
        appendAttribute(out_, "height", labelHeight_);
        out_ += " stroke=\"none\"/>\n<text";
        appendAttribute(out_, "x", left);
        appendAttribute(out_, "y", top + baseline_);
        out_ += " fill=\"";
        out_ += labelInk_;
        out_ += "\" stroke=\"none\">";
        out_ += number;
        out_ += "</text>\n<circle";
        appendAttribute(out_, "cx", at.x);
        appendAttribute(out_, "cy", at.y);
        appendAttribute(out_, "r", style_.markDiameter / 2);
        out_ += "/>\n";
    }

private:
    std::string& out_;
    const PictureStyle& style_;
    double labelWidth_;
    double labelHeight_;
    double baseline_;
    std::string labelInk_;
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
                      const LabelMetrics& metrics)
{
    text.reserve(text.size() + static_cast<std::size_t>(std::max(to - from, 0)) * bytesPerVertex);
    SvgPainter painter(text, style, metrics);
    strokes.paint(painter, from, to);
}

std::string svgStrokes(const TreeStrokes& strokes, i32 from, i32 to, const PictureStyle& style,
                       const LabelMetrics& metrics)
{
    std::string text;
    appendSvgStrokes(text, strokes, from, to, style, metrics);
    return text;
}

std::string_view svgEnd() { return "</g>\n</svg>\n"; }

} // namespace qm::picture
