// What the user sets about a picture: the two looks' styles, where the paper
// look sets the marks (never touching one another), the window look's
// places, the scale, and the colours by name.
#include "picture/picture_settings.h"
#include "picture/tidy_places.h"
#include "picture_support.h"

#include <gtest/gtest.h>

#include <random>

namespace {

using namespace qm::picture;
using picture_test::snapshotOfParents;
using qm::i32;

struct Box {
    double left, top, right, bottom;
};

bool overlap(const Box& a, const Box& b)
{
    return a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom;
}

// Every box a vertex's mark takes: its circle with half its line, its number
// beside it, the pattern's number to its upper left.
std::vector<Box> markBoxes(const PictureStyle& style, Point at, i32 vertices, i32 pattern)
{
    const LabelMetrics metrics;
    const double radius = style.markDiameter / 2 + (pattern > 0 ? style.imageLineWidth : style.lineWidth) / 2;
    std::vector<Box> boxes{{at.x - radius, at.y - radius, at.x + radius, at.y + radius}};
    const double height = (metrics.ascent + metrics.descent) * style.fontSize;
    const double digit = metrics.digitWidth * style.fontSize;
    const double top = at.y + style.labelOffset.y;
    if (style.labels == LabelPlace::Beside)
        boxes.push_back(
            {at.x + style.labelOffset.x, top, at.x + style.labelOffset.x + digit * digitCount(vertices), top + height});
    if (pattern > 0)
        boxes.push_back(
            {at.x - style.labelOffset.x - digit * digitCount(pattern), top, at.x - style.labelOffset.x, top + height});
    return boxes;
}

std::vector<i32> randomParents(i32 n, bool deep, std::mt19937& random)
{
    std::vector<i32> parents;
    for (i32 v = 2; v <= n; ++v)
        parents.push_back(std::uniform_int_distribution<i32>(deep ? std::max(1, v - 3) : 1, v - 1)(random));
    return parents;
}

// In the paper look no mark's box touches another's, in either layout,
// whatever the labels, with a pattern's numbers or without; every box is
// inside the picture.
TEST(PaperLook, MarksNeverTouch)
{
    std::mt19937 random(1234);
    for (int round = 0; round < 120; ++round) {
        const i32 n = std::uniform_int_distribution<i32>(1, round % 3 == 0 ? 140 : 40)(random);
        const TreeSnapshot tree = snapshotOfParents(randomParents(n, round % 2 == 0, random));
        PictureSettings settings;
        settings.layout = round % 2 == 0 ? PictureLayout::Tidy : PictureLayout::Level;
        if (round % 4 == 1)
            settings.labels = LabelPlace::Beside;
        if (round % 5 == 2)
            settings.labels = LabelPlace::None;
        if (round % 7 == 3)
            settings.fontSize = 17, settings.nodeSize = 9;
        const i32 pattern = round % 3 == 1 ? std::max(1, n / 2) : 0;
        SCOPED_TRACE(::testing::Message() << "round " << round << ", " << n << " vertices");
        const PictureGeometry picture = pictureGeometry(tree, settings, pattern);
        std::vector<std::vector<Box>> rows(tree.rowCount());
        for (std::size_t row = 0; row < tree.rowCount(); ++row)
            for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k)
                for (const Box& box : markBoxes(picture.style, picture.places.at(k, row), n, pattern)) {
                    EXPECT_GE(box.left, 0);
                    EXPECT_GE(box.top, 0);
                    EXPECT_LE(box.right, picture.places.width);
                    EXPECT_LE(box.bottom, picture.places.height);
                    rows[row].push_back(box);
                }
        // A mark's own boxes touch; those of two vertices never do.
        const std::size_t perMark = markBoxes(picture.style, {}, n, pattern).size();
        for (std::size_t row = 0; row < rows.size(); ++row)
            for (std::size_t other = row; other < std::min(rows.size(), row + 2); ++other)
                for (std::size_t a = 0; a < rows[row].size(); ++a)
                    for (std::size_t b = other == row ? a + 1 : 0; b < rows[other].size(); ++b)
                        if (other != row || a / perMark != b / perMark) {
                            ASSERT_FALSE(overlap(rows[row][a], rows[other][b]))
                                << "rows " << row << " and " << other << ", boxes " << a << " and " << b;
                        }
    }
}

// The defaults for a paper: black, numbers inside circles of two digits'
// width up to 99 vertices, beside 6-pixel circles beyond; each setting
// given takes the place of its default. The window look is the window's
// style.
TEST(PaperLook, DefaultsAndSettings)
{
    const PictureStyle small = pictureStyle({}, 20);
    EXPECT_EQ(small.labels, LabelPlace::Inside);
    EXPECT_EQ(small.ink, (Colour{0, 0, 0}));
    EXPECT_EQ(small.labelInk, (Colour{0, 0, 0}));
    EXPECT_EQ(small.fontSize, 11);
    EXPECT_EQ(small.lineWidth, 1);
    EXPECT_DOUBLE_EQ(small.markDiameter, 2 * 0.636 * 11 + 0.4 * 11);
    EXPECT_TRUE(small.linesEndAtCircles);
    EXPECT_EQ(pictureStyle({}, 5).markDiameter, small.markDiameter);
    const PictureStyle large = pictureStyle({}, 100);
    EXPECT_EQ(large.labels, LabelPlace::Beside);
    EXPECT_EQ(large.markDiameter, 6);

    PictureSettings settings;
    settings.labels = LabelPlace::Inside;
    settings.fontSize = 14;
    settings.lineWidth = 0.5;
    settings.nodeSize = 30;
    settings.colour = Colour{0, 0, 128};
    settings.imageColour = Colour{0, 128, 0};
    const PictureStyle set = pictureStyle(settings, 1000);
    EXPECT_EQ(set.labels, LabelPlace::Inside);
    EXPECT_EQ(set.fontSize, 14);
    EXPECT_EQ(set.lineWidth, 0.5);
    EXPECT_EQ(set.imageLineWidth, 1.25);
    EXPECT_EQ(set.markDiameter, 30);
    EXPECT_EQ(set.ink, (Colour{0, 0, 128}));
    EXPECT_EQ(set.labelInk, (Colour{0, 0, 128}));
    EXPECT_EQ(set.imageInk, (Colour{0, 128, 0}));

    settings = {};
    settings.look = PictureLook::Window;
    EXPECT_EQ(pictureStyle(settings, 20), PictureStyle{});
    settings.colour = Colour{255, 0, 0};
    EXPECT_EQ(pictureStyle(settings, 20).ink, (Colour{255, 0, 0}));
    EXPECT_EQ(pictureStyle(settings, 20).labelInk, (Colour{0, 0, 0}));
}

// The window look places the vertices as the window does: the level layout
// exactly, the tidy one on the same 30 x 20 pixel grid from (20, 20).
TEST(WindowLook, PlacesAsTheWindow)
{
    std::mt19937 random(77);
    PictureSettings settings;
    settings.look = PictureLook::Window;
    for (int round = 0; round < 20; ++round) {
        const TreeSnapshot tree = snapshotOfParents(randomParents(1 + round * 7, round % 2 == 0, random));
        settings.layout = PictureLayout::Level;
        const TreePlaces level = levelPlaces(tree);
        const PictureGeometry window = pictureGeometry(tree, settings);
        EXPECT_EQ(window.places.x, level.x);
        EXPECT_EQ(window.places.rowY, level.rowY);
        EXPECT_EQ(window.places.width, level.width);
        EXPECT_EQ(window.places.height, level.height);

        settings.layout = PictureLayout::Tidy;
        const PictureGeometry tidy = pictureGeometry(tree, settings);
        const std::vector<double> columns = tidyColumns(tree);
        for (std::size_t k = 0; k < columns.size(); ++k)
            EXPECT_EQ(tidy.places.x[k], 20 + 30 * columns[k]);
        EXPECT_EQ(tidy.places.rowY, level.rowY);
        EXPECT_GE(tidy.places.width, 315);
        EXPECT_GE(tidy.places.height, 137);
    }
}

// The scale enlarges the whole picture: every place, its size and every
// size of the style.
TEST(PictureScale, EnlargesEverything)
{
    const TreeSnapshot tree = snapshotOfParents({1, 1, 2, 2, 3});
    for (const PictureLook look : {PictureLook::Paper, PictureLook::Window}) {
        PictureSettings settings;
        settings.look = look;
        settings.layout = PictureLayout::Tidy;
        const PictureGeometry plain = pictureGeometry(tree, settings);
        settings.scale = 2.5;
        const PictureGeometry scaled = pictureGeometry(tree, settings);
        for (std::size_t k = 0; k < plain.places.x.size(); ++k)
            EXPECT_DOUBLE_EQ(scaled.places.x[k], 2.5 * plain.places.x[k]);
        for (std::size_t row = 0; row < plain.places.rowY.size(); ++row)
            EXPECT_DOUBLE_EQ(scaled.places.rowY[row], 2.5 * plain.places.rowY[row]);
        EXPECT_DOUBLE_EQ(scaled.places.width, 2.5 * plain.places.width);
        EXPECT_DOUBLE_EQ(scaled.places.height, 2.5 * plain.places.height);
        EXPECT_DOUBLE_EQ(scaled.style.fontSize, 2.5 * plain.style.fontSize);
        EXPECT_DOUBLE_EQ(scaled.style.markDiameter, 2.5 * plain.style.markDiameter);
        EXPECT_DOUBLE_EQ(scaled.style.lineWidth, 2.5 * plain.style.lineWidth);
        EXPECT_DOUBLE_EQ(scaled.style.imageLineWidth, 2.5 * plain.style.imageLineWidth);
        EXPECT_DOUBLE_EQ(scaled.style.labelOffset.x, 2.5 * plain.style.labelOffset.x);
    }
}

TEST(PictureColour, ByHexOrName)
{
    const std::pair<const char*, std::optional<Colour>> cases[] = {
        {"#000000", Colour{0, 0, 0}},     {"#CC0000", Colour{204, 0, 0}},    {"1a2B3c", Colour{26, 43, 60}},
        {"black", Colour{0, 0, 0}},       {"Navy", Colour{0, 0, 128}},       {"grey", Colour{128, 128, 128}},
        {"gray", Colour{128, 128, 128}},  {"#12345", std::nullopt},         {"#1234567", std::nullopt},
        {"#12345g", std::nullopt},        {"", std::nullopt},                {"blak", std::nullopt},
        {"##123456", std::nullopt},
    };
    for (const auto& [text, colour] : cases)
        EXPECT_EQ(parseColour(text), colour) << text;
    EXPECT_EQ(colourText({204, 0, 10}), "#cc000a");
}

} // namespace
