// Picture files without Qt: the SVG document as the engine writes it, exact
// however wide the picture; a stop or a refusal that leaves the file as it
// was; what a raster painter is asked for.
#include "commands/picture_file.h"
#include "picture/svg_writer.h"
#include "picture_support.h"
#include "recording_interface.h"
#include "test_folder.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

#include <sys/stat.h>

namespace {

using namespace qm::picture;
using picture_test::readFile;
using picture_test::snapshotOfParents;
using picture_test::writePicture;
using qm::i32;
using qm::PictureWritten;
using Outcome = PictureWritten::Outcome;
namespace fs = std::filesystem;

// The whole document of a small tree: one element per stroke, in the order
// the window paints them.
TEST(SvgFile, IsTheStrokesInTheirOrder)
{
    const test_support::TestFolder folder;
    const TreeSnapshot tree = snapshotOfParents({1, 1, 3});
    RecordingInterface ui;
    const auto written = writePicture(tree, levelPlaces(tree), folder / "fork.svg", PictureFormat::Svg, ui, nullptr,
                               "Fork <&> \"1\", rooted at 1");
    ASSERT_EQ(written.outcome, Outcome::Written) << written.reason;
    const auto mark = [](int x, int y, int vertex) {
        const std::string left = std::to_string(x + 5);
        return "<rect x=\"" + left + "\" y=\"" + std::to_string(y - 5) +
               "\" width=\"7\" height=\"12.8\" stroke=\"none\"/>\n<text x=\"" + left + "\" y=\"" +
               std::to_string(y + 5) + ".21\" fill=\"#000000\" stroke=\"none\">" + std::to_string(vertex) +
               "</text>\n<circle cx=\"" + std::to_string(x) + "\" cy=\"" + std::to_string(y) + "\" r=\"3\"/>\n";
    };
    EXPECT_EQ(readFile(folder / "fork.svg"),
              "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
              "<svg xmlns=\"http://www.w3.org/2000/svg\" version=\"1.1\" width=\"315\" height=\"137\" "
              "viewBox=\"0 0 315 137\">\n"
              "<title>Fork &lt;&amp;&gt; &quot;1&quot;, rooted at 1</title>\n"
              "<desc>A rooted tree drawn by Quillmore</desc>\n"
              "<rect width=\"315\" height=\"137\" fill=\"#ffffff\"/>\n"
              "<g fill=\"#ffffff\" stroke=\"#0000ff\" stroke-width=\"1\" stroke-linecap=\"square\" "
              "font-family=\"DejaVu Sans, sans-serif\" font-size=\"11\">\n" +
                  mark(50, 20, 1) + "<line x1=\"50\" y1=\"20\" x2=\"20\" y2=\"40\"/>\n" + mark(20, 40, 2) +
                  "<line x1=\"50\" y1=\"20\" x2=\"50\" y2=\"40\"/>\n" + mark(50, 40, 3) +
                  "<line x1=\"50\" y1=\"40\" x2=\"50\" y2=\"60\"/>\n" + mark(50, 60, 4) + "</g>\n</svg>\n");
    EXPECT_EQ(ui.progressMaximum, 1);
    EXPECT_EQ(ui.stepsTaken, 1);
}

// Names shown in place of numbers: escaped, boxes as wide as their
// characters, however long a name is.
TEST(SvgFile, NamesStandForNumbers)
{
    const TreeSnapshot tree = snapshotOfParents({1, 1});
    const TreePlaces places = levelPlaces(tree);
    const TreeStrokes strokes(tree, places);
    const std::vector<std::string> names{"a<b", "\u03bb", std::string(5000, 'n')};
    const std::string svg = svgStrokes(strokes, 0, strokes.vertexCount(), {}, {}, {}, VertexNames{names});
    EXPECT_NE(svg.find("width=\"20.99\" height=\"12.8\""), std::string::npos) << svg;
    EXPECT_NE(svg.find(" stroke=\"none\">a&lt;b</text>"), std::string::npos);
    EXPECT_NE(svg.find("width=\"7\" height=\"12.8\""), std::string::npos);
    EXPECT_NE(svg.find(">\u03bb</text>"), std::string::npos);
    EXPECT_NE(svg.find(">" + names[2] + "</text>"), std::string::npos);
    EXPECT_NE(svg.find("width=\"34980\""), std::string::npos);
}

TEST(SvgFile, TitleKeepsTextXmlCanHold)
{
    const std::pair<std::string, std::string> cases[] = {
        {"plain", "plain"},
        {"a<&\">b", "a&lt;&amp;&quot;&gt;b"},
        {"tab\x01\x1f" "end", "tabend"},
        {"caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb3", "caf\xc3\xa9 \xe2\x82\xac \xf0\x9f\x8c\xb3"},
        {"stray\xff\xc3", "stray\xef\xbf\xbd\xef\xbf\xbd"},
        {"overlong\xc0\xaf", "overlong\xef\xbf\xbd\xef\xbf\xbd"},
        {"surrogate\xed\xa0\x80", "surrogate\xef\xbf\xbd\xef\xbf\xbd\xef\xbf\xbd"},
        {"nonchar\xef\xbf\xbe", "nonchar"},
    };
    for (const auto& [bytes, text] : cases)
        EXPECT_EQ(xmlText(bytes), text) << bytes;
}

// What an SVG file draws, read back: every circle's centre and every line's
// ends, as written.
struct Drawn {
    std::vector<Point> marks;
    std::vector<std::pair<Point, Point>> lines;
    std::string viewBox;
};

// The number of attribute `name` in `element`.
double attribute(const std::string& element, const std::string& name)
{
    const std::size_t at = element.find(" " + name + "=\"");
    return at == std::string::npos ? std::nan("") : std::strtod(element.c_str() + at + name.size() + 3, nullptr);
}

Drawn readSvg(const std::string& text)
{
    Drawn drawn;
    std::istringstream lines(text);
    for (std::string element; std::getline(lines, element);) {
        if (element.starts_with("<circle "))
            drawn.marks.push_back({attribute(element, "cx"), attribute(element, "cy")});
        else if (element.starts_with("<line "))
            drawn.lines.push_back({{attribute(element, "x1"), attribute(element, "y1")},
                                   {attribute(element, "x2"), attribute(element, "y2")}});
        else if (const std::size_t box = element.find(" viewBox=\""); drawn.viewBox.empty() && box != std::string::npos)
            drawn.viewBox = element.substr(box + 10, element.find('"', box + 10) - box - 10);
    }
    return drawn;
}

// A picture 1,200,060 pixels wide has marks past a million: each mark
// stands exactly where the layout puts it, and each line runs from its
// parent's centre to its child's.
TEST(SvgFile, FarWiderThanAMillionPixelsIsExact)
{
    // The root's 40,000 children; the first of them has 40,000 more.
    std::vector<i32> parents(40'000, 1);
    parents.insert(parents.end(), 40'000, 2);
    const TreeSnapshot tree = snapshotOfParents(parents);
    const TreePlaces places = levelPlaces(tree);
    const test_support::TestFolder folder;
    RecordingInterface ui;
    const auto written = writePicture(tree, places, folder / "wide.svg", PictureFormat::Svg, ui);
    ASSERT_EQ(written.outcome, Outcome::Written) << written.reason;

    const Drawn drawn = readSvg(readFile(folder / "wide.svg"));
    EXPECT_EQ(drawn.viewBox, "0 0 1200060 137");
    std::map<std::pair<double, double>, std::size_t> vertexAt;
    for (std::size_t row = 0; row < tree.rowCount(); ++row)
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k)
            vertexAt[{places.x[k], places.rowY[row]}] = k;
    ASSERT_EQ(drawn.marks.size(), tree.vertexCount());
    std::vector<int> marked(tree.vertexCount(), 0);
    for (const Point mark : drawn.marks) {
        const auto found = vertexAt.find({mark.x, mark.y});
        ASSERT_NE(found, vertexAt.end()) << mark.x << ", " << mark.y;
        ++marked[found->second];
    }
    EXPECT_EQ(std::count(marked.begin(), marked.end(), 1), static_cast<long>(tree.vertexCount()));
    ASSERT_EQ(drawn.lines.size(), tree.vertexCount() - 1);
    std::vector<int> reached(tree.vertexCount(), 0);
    for (const auto& [parent, child] : drawn.lines) {
        const auto found = vertexAt.find({child.x, child.y});
        ASSERT_NE(found, vertexAt.end());
        const std::size_t k = found->second;
        const std::size_t row = k < 1 ? 0 : k < 40'001 ? 1 : 2;
        ASSERT_GT(row, 0u);
        const std::size_t p = tree.parentOf(k, row);
        EXPECT_EQ(parent, places.at(p, row - 1));
        ++reached[k];
    }
    EXPECT_EQ(std::count(reached.begin() + 1, reached.end(), 1), static_cast<long>(tree.vertexCount() - 1));
    // Made on threads, joined in order: the document of one piece.
    const TreeStrokes strokes(tree, places);
    EXPECT_EQ(readFile(folder / "wide.svg"),
              svgHead(pictureSize(places), "", {}) + svgStrokes(strokes, 0, strokes.vertexCount(), {}) +
                  std::string(svgEnd()));
}

// A raster painter that paints nothing and writes what it is told to.
struct FakeRaster : RasterPainter {
    RasterOutcome outcome = RasterOutcome::Written;
    int calls = 0;
    RasterOutcome write(const PaintedPicture&, PictureFormat, qm::UserInterface&, const ByteSink& out) override
    {
        ++calls;
        if (outcome != RasterOutcome::Written)
            return outcome;
        return out("PNG!") ? RasterOutcome::Written : RasterOutcome::SinkFailed;
    }
};

// Stopped between stretches, refused at once, or not written: the old file
// is as it was, and no other file is left beside it.
TEST(PictureFile, AnOldFileStaysUnlessAllIsWritten)
{
    const test_support::TestFolder folder;
    const fs::path path = folder / "old.picture";
    // A chain of 5,000 vertices: three stretches.
    const TreeSnapshot chain = snapshotOfParents(picture_test::chainParents(5000));
    const TreePlaces chainPlaces = levelPlaces(chain);
    // Beyond the million pixels a side of a PNG: a chain of 50,000 levels.
    const TreeSnapshot deep = snapshotOfParents(picture_test::chainParents(50'000));
    const TreePlaces deepPlaces = levelPlaces(deep);
    FakeRaster raster;
    struct Case {
        const char* name;
        const TreeSnapshot& tree;
        const TreePlaces& places;
        PictureFormat format;
        RasterPainter* raster;
        RasterOutcome paints;
        Outcome outcome;
    };
    const Case cases[] = {
        {"a stopped SVG", chain, chainPlaces, PictureFormat::Svg, nullptr, {}, Outcome::Stopped},
        {"a stopped PNG", chain, chainPlaces, PictureFormat::Png, &raster, RasterOutcome::Stopped, Outcome::Stopped},
        {"a PNG too large", deep, deepPlaces, PictureFormat::Png, &raster, {}, Outcome::PngTooLarge},
        {"a PNG without a painter", chain, chainPlaces, PictureFormat::Png, nullptr, {}, Outcome::NoRasterPainter},
        {"a PNG without memory", chain, chainPlaces, PictureFormat::Png, &raster, RasterOutcome::NoMemory,
         Outcome::PngNoMemory},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::ofstream(path, std::ios::binary) << "old";
        raster = {};
        raster.outcome = c.paints;
        RecordingInterface ui;
        ui.stopWhen = [&] { return ui.stepsTaken >= 1; };
        const auto written = writePicture(c.tree, c.places, path, c.format, ui, c.raster);
        EXPECT_EQ(written.outcome, c.outcome);
        EXPECT_EQ(readFile(path), "old");
        EXPECT_EQ(std::distance(fs::directory_iterator(folder.path()), fs::directory_iterator()), 1);
        if (c.outcome == Outcome::PngTooLarge) {
            EXPECT_EQ(raster.calls, 0);
        }
        if (c.format == PictureFormat::Svg) {
            EXPECT_EQ(ui.progressMaximum, 3);
        }
    }
    // Not stopped, the file is replaced whole, through the painter for a PNG.
    RecordingInterface ui;
    ASSERT_EQ(writePicture(chain, chainPlaces, path, PictureFormat::Svg, ui).outcome, Outcome::Written);
    EXPECT_EQ(ui.stepsTaken, 3);
    EXPECT_EQ(readFile(path).substr(0, 5), "<?xml");
    raster = {};
    ASSERT_EQ(writePicture(chain, chainPlaces, path, PictureFormat::Png, ui, &raster).outcome, Outcome::Written);
    EXPECT_EQ(readFile(path), "PNG!");
    // The SVG of the deep chain has no such bound.
    ASSERT_EQ(writePicture(deep, deepPlaces, path, PictureFormat::Svg, ui).outcome, Outcome::Written);
    EXPECT_EQ(readSvg(readFile(path)).marks.size(), 50'000u);
}

// A link is followed and kept; a device is written, not replaced; a folder
// that is not there is said with the system's reason.
TEST(PictureFile, WhereItIsWritten)
{
    const test_support::TestFolder folder;
    const TreeSnapshot tree = snapshotOfParents({1, 1});
    const TreePlaces places = levelPlaces(tree);
    RecordingInterface ui;
    fs::create_directory(folder / "pictures");
    std::ofstream(folder / "pictures" / "tree.svg") << "old";
    fs::create_symlink("pictures/tree.svg", folder / "link.svg");
    ASSERT_EQ(writePicture(tree, places, folder / "link.svg", PictureFormat::Svg, ui).outcome, Outcome::Written);
    EXPECT_TRUE(fs::is_symlink(folder / "link.svg"));
    EXPECT_EQ(readSvg(readFile(folder / "pictures" / "tree.svg")).marks.size(), 3u);
    EXPECT_EQ(std::distance(fs::directory_iterator(folder / "pictures"), fs::directory_iterator()), 1);

    ASSERT_EQ(writePicture(tree, places, "/dev/null", PictureFormat::Svg, ui).outcome, Outcome::Written);
    struct stat null {};
    ASSERT_EQ(::stat("/dev/null", &null), 0);
    EXPECT_TRUE(S_ISCHR(null.st_mode));

    const auto written = writePicture(tree, places, folder / "none" / "tree.svg", PictureFormat::Svg, ui);
    EXPECT_EQ(written.outcome, Outcome::CannotWrite);
    EXPECT_EQ(written.reason, "No such file or directory");
}

} // namespace
