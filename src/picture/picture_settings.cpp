#include "picture_settings.h"

#include "tidy_places.h"

#include <algorithm>
#include <array>
#include <utility>

namespace qm::picture {

namespace {

char lower(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

bool sameLetters(std::string_view a, std::string_view b)
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return lower(x) == lower(y);
           });
}

int hexDigit(char c)
{
    c = lower(c);
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    return -1;
}

struct NamedColour {
    std::string_view name;
    Colour colour;
};

constexpr std::array<NamedColour, 17> basicColours{{
    {"black", {0, 0, 0}},       {"silver", {192, 192, 192}}, {"gray", {128, 128, 128}},  {"grey", {128, 128, 128}},
    {"white", {255, 255, 255}}, {"maroon", {128, 0, 0}},     {"red", {255, 0, 0}},       {"purple", {128, 0, 128}},
    {"fuchsia", {255, 0, 255}}, {"green", {0, 128, 0}},      {"lime", {0, 255, 0}},      {"olive", {128, 128, 0}},
    {"yellow", {255, 255, 0}},  {"navy", {0, 0, 128}},       {"blue", {0, 0, 255}},      {"teal", {0, 128, 128}},
    {"aqua", {0, 255, 255}},
}};

template <class Value, std::size_t N>
std::optional<Value> named(const std::array<std::pair<std::string_view, Value>, N>& names, std::string_view name)
{
    for (const auto& [text, value] : names)
        if (sameLetters(text, name))
            return value;
    return std::nullopt;
}

template <class Value, std::size_t N>
std::string_view nameOf(const std::array<std::pair<std::string_view, Value>, N>& names, Value value)
{
    for (const auto& [text, named] : names)
        if (named == value)
            return text;
    return {};
}

constexpr std::array<std::pair<std::string_view, PictureLayout>, 2> layoutNames{
    {{"level", PictureLayout::Level}, {"tidy", PictureLayout::Tidy}}};
constexpr std::array<std::pair<std::string_view, PictureLook>, 2> lookNames{
    {{"paper", PictureLook::Paper}, {"window", PictureLook::Window}}};
constexpr std::array<std::pair<std::string_view, LabelPlace>, 3> labelPlaceNames{
    {{"none", LabelPlace::None}, {"beside", LabelPlace::Beside}, {"inside", LabelPlace::Inside}}};

// An image's lines are this many times as wide as the others.
constexpr double imageWidthFactor = 2.5;

// How far a mark of `style` reaches from its vertex on each side: its
// circle, its number beside it, a pattern's number to its upper left.
struct Reach {
    double left, right, up, down;
};

Reach markReach(const PictureStyle& style, i32 vertices, i32 patternVertices, LabelWidths widths)
{
    const LabelMetrics metrics;
    const double digit = metrics.digitWidth * style.fontSize;
    const double labelHeight = (metrics.ascent + metrics.descent) * style.fontSize;
    const double radius =
        style.markDiameter / 2 + (patternVertices > 0 ? style.imageLineWidth : style.lineWidth) / 2;
    Reach reach{radius, radius, radius, radius};
    const auto besideBox = [&](double& side, i32 numbers, int widestName) {
        side = std::max(side, style.labelOffset.x + digit * (widestName > 0 ? widestName : digitCount(numbers)));
        reach.up = std::max(reach.up, -style.labelOffset.y);
        reach.down = std::max(reach.down, style.labelOffset.y + labelHeight);
    };
    if (style.labels == LabelPlace::Beside)
        besideBox(reach.right, vertices, widths.tree);
    if (patternVertices > 0)
        besideBox(reach.left, patternVertices, widths.pattern);
    return reach;
}

void scaleStyle(PictureStyle& style, double factor)
{
    style.lineWidth *= factor;
    style.imageLineWidth *= factor;
    style.markDiameter *= factor;
    style.fontSize *= factor;
    style.labelOffset = {style.labelOffset.x * factor, style.labelOffset.y * factor};
}

} // namespace

PictureStyle pictureStyle(const PictureSettings& settings, i32 vertices, int widestName)
{
    PictureStyle style;
    if (settings.look == PictureLook::Window) {
        style.labels = settings.labels.value_or(style.labels);
        style.fontSize = settings.fontSize.value_or(style.fontSize);
        style.markDiameter = settings.nodeSize.value_or(style.markDiameter);
    } else {
        const LabelMetrics metrics;
        style.fontSize = settings.fontSize.value_or(paperFontSize);
        const int widest = widestName > 0 ? widestName : digitCount(vertices);
        const bool insideFits = vertices <= paperInsideUpTo && widest <= digitCount(paperInsideUpTo);
        style.labels = settings.labels.value_or(insideFits ? LabelPlace::Inside : LabelPlace::Beside);
        // Inside, a circle as wide as two digits and a margin of a fifth of
        // the type on each side: the same for every tree that shows its
        // numbers there by default.
        const double inside = std::max(widest, 2) * metrics.digitWidth * style.fontSize + 0.4 * style.fontSize;
        style.markDiameter = settings.nodeSize.value_or(style.labels == LabelPlace::Inside ? inside : 6);
        style.ink = {0, 0, 0};
        style.linesEndAtCircles = true;
        style.smooth = true;
        // A number beside its circle is centred on its vertex's row.
        style.labelOffset = {style.markDiameter / 2 + 0.2 * style.fontSize,
                             -(metrics.ascent + metrics.descent) * style.fontSize / 2};
    }
    style.lineWidth = settings.lineWidth.value_or(style.lineWidth);
    style.imageLineWidth = imageWidthFactor * style.lineWidth;
    style.ink = settings.colour.value_or(style.ink);
    if (settings.look == PictureLook::Paper)
        style.labelInk = style.ink;
    style.imageInk = settings.imageColour.value_or(style.imageInk);
    return style;
}

PictureGeometry pictureGeometry(const TreeSnapshot& tree, const PictureSettings& settings, i32 patternVertices,
                                LabelWidths widths)
{
    const auto vertices = static_cast<i32>(tree.vertexCount());
    PictureGeometry picture{pictureStyle(settings, vertices, widths.tree), {}};
    const PictureStyle& style = picture.style;
    if (settings.look == PictureLook::Window) {
        if (settings.layout == PictureLayout::Level)
            picture.places = levelPlaces(tree);
        else
            picture.places = framedPlaces(tree, tidyColumns(tree),
                                          {.column = levelColumnStep,
                                           .row = levelRowStep,
                                           .left = 20,
                                           .top = 20,
                                           .right = 40,
                                           .bottom = 20,
                                           .minWidth = 315,
                                           .minHeight = 137});
    } else {
        const Reach reach = markReach(style, vertices, patternVertices, widths);
        // Neighbours at least half the type or half a circle apart, levels
        // more than a circle and at least the type's height apart between
        // their marks, and half the type's room around the picture.
        const double gap = std::max(style.fontSize, style.markDiameter) / 2;
        const double pad = style.fontSize / 2;
        const PlacesFrame frame{
            .column = reach.left + reach.right + gap,
            .row = std::max(2.2 * style.markDiameter, reach.up + reach.down + style.fontSize),
            .left = reach.left + pad,
            .top = reach.up + pad,
            .right = reach.right + pad,
            .bottom = reach.down + pad,
        };
        picture.places = framedPlaces(
            tree, settings.layout == PictureLayout::Level ? levelColumns(tree) : tidyColumns(tree), frame);
    }
    if (settings.scale != 1) {
        scalePlaces(picture.places, settings.scale);
        scaleStyle(picture.style, settings.scale);
    }
    return picture;
}

std::optional<Colour> parseColour(std::string_view text)
{
    for (const NamedColour& named : basicColours)
        if (sameLetters(named.name, text))
            return named.colour;
    if (!text.empty() && text.front() == '#')
        text.remove_prefix(1);
    if (text.size() != 6)
        return std::nullopt;
    std::uint8_t parts[3];
    for (std::size_t k = 0; k < 3; ++k) {
        const int high = hexDigit(text[2 * k]);
        const int low = hexDigit(text[2 * k + 1]);
        if (high < 0 || low < 0)
            return std::nullopt;
        parts[k] = static_cast<std::uint8_t>(high * 16 + low);
    }
    return Colour{parts[0], parts[1], parts[2]};
}

std::string colourText(Colour colour)
{
    constexpr char hex[] = "0123456789abcdef";
    std::string text = "#";
    for (const std::uint8_t part : {colour.red, colour.green, colour.blue}) {
        text += hex[part >> 4];
        text += hex[part & 15];
    }
    return text;
}

std::optional<PictureLayout> layoutNamed(std::string_view name) { return named(layoutNames, name); }
std::optional<PictureLook> lookNamed(std::string_view name) { return named(lookNames, name); }
std::optional<LabelPlace> labelPlaceNamed(std::string_view name) { return named(labelPlaceNames, name); }
std::string_view layoutName(PictureLayout layout) { return nameOf(layoutNames, layout); }
std::string_view lookName(PictureLook look) { return nameOf(lookNames, look); }
std::string_view labelPlaceName(LabelPlace place) { return nameOf(labelPlaceNames, place); }

} // namespace qm::picture
