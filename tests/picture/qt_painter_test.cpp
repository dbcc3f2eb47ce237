// The picture's Qt painter: PNG files pixel for pixel as the window paints
// the picture, and the engine's SVG files as Qt's own SVG renderer draws them.
#include "commands/picture_file.h"
#include "picture/qt/offscreen_application.h"
#include "picture/qt/png_writer.h"
#include "picture/qt/tree_painter.h"
#include "picture/svg_writer.h"
#include "picture_support.h"
#include "recording_interface.h"
#include "svg_content.h"
#include "test_folder.h"

#include <QImage>
#include <QPainter>
#include <QSvgRenderer>

#include <gtest/gtest.h>

#include <fstream>
#include <memory>

namespace {

using namespace qm::picture;
using picture_test::readFile;
using picture_test::snapshotOfParents;
using qm::i32;
using Outcome = qm::PictureWritten::Outcome;
namespace fs = std::filesystem;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qt_ = std::make_unique<OffscreenApplication>(); }
    void TearDown() override { qt_.reset(); }

private:
    std::unique_ptr<OffscreenApplication> qt_;
};
[[maybe_unused]] const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

qm::PictureWritten write(const TreeSnapshot& tree, const TreePlaces& places, const fs::path& path,
                         PictureFormat format, qm::UserInterface& ui)
{
    QtRasterPainter png(pictureFont());
    return picture_test::writePicture(tree, places, path, format, ui, &png, "Tree");
}

QString qPath(const fs::path& path) { return QString::fromStdString(path.string()); }

// A complete binary tree of 15 vertices and a star wider than a line piece.
const std::vector<i32> binary{1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6, 7, 7};
const std::vector<i32> wideStar(200, 1);

// The PNG file is what the window's box shows of the whole picture.
TEST(QtPainter, APngIsTheBoxsPainting)
{
    const test_support::TestFolder folder;
    for (const auto& parents : {binary, wideStar}) {
        const TreeSnapshot tree = snapshotOfParents(parents);
        const TreePlaces places = levelPlaces(tree);
        RecordingInterface ui;
        ASSERT_EQ(write(tree, places, folder / "tree.png", PictureFormat::Png, ui).outcome, Outcome::Written);
        const QImage saved(qPath(folder / "tree.png"));
        const QSize size = qtSize(pictureSize(places));
        ASSERT_EQ(saved.size(), size);
        EXPECT_EQ(saved.convertToFormat(QImage::Format_RGB32),
                  paintedArea(tree, places, pictureFont(), QRect(QPoint(0, 0), size)));
        EXPECT_EQ(ui.progressMaximum, 1);
    }
}

// Stopped between stretches the old file stays; not stopped, it is replaced.
TEST(QtPainter, APngStoppedLeavesTheOldFile)
{
    const test_support::TestFolder folder;
    const fs::path path = folder / "old.png";
    std::ofstream(path, std::ios::binary) << "old";
    // A chain of 5,000 vertices: three stretches, a PNG 315 x 100,020.
    const TreeSnapshot tree = snapshotOfParents(picture_test::chainParents(5000));
    const TreePlaces places = levelPlaces(tree);
    RecordingInterface ui;
    ui.stopWhen = [&] { return ui.stepsTaken >= 1; };
    EXPECT_EQ(write(tree, places, path, PictureFormat::Png, ui).outcome, Outcome::Stopped);
    EXPECT_EQ(ui.progressMaximum, 3);
    EXPECT_EQ(readFile(path), "old");
    ui = {};
    ASSERT_EQ(write(tree, places, path, PictureFormat::Png, ui).outcome, Outcome::Written);
    EXPECT_EQ(ui.stepsTaken, 3);
    EXPECT_EQ(QImage(qPath(path)).size(), QSize(315, 100'020));
}

// Qt's SVG renderer reads the engine's SVG file and draws each mark where
// the box paints it: the circle's outline in blue on all four sides, a dark
// number up and to the right, every line of the tree.
TEST(QtPainter, TheSvgRendersAsTheBoxPaints)
{
    const test_support::TestFolder folder;
    const TreeSnapshot tree = snapshotOfParents(binary);
    const TreePlaces places = levelPlaces(tree);
    RecordingInterface ui;
    ASSERT_EQ(write(tree, places, folder / "tree.svg", PictureFormat::Svg, ui).outcome, Outcome::Written);
    const auto content = test_support::readSvgContent(qPath(folder / "tree.svg"));
    EXPECT_TRUE(content.wellFormed);
    EXPECT_EQ(content.marks, 15);
    EXPECT_EQ(content.lines, 14);
    EXPECT_EQ(content.numbers.size(), 15);

    QSvgRenderer renderer(qPath(folder / "tree.svg"));
    ASSERT_TRUE(renderer.isValid());
    const QSize size = qtSize(pictureSize(places));
    EXPECT_EQ(renderer.defaultSize(), size);
    QImage image(size, QImage::Format_RGB32);
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        renderer.render(&painter);
    }
    // Antialiased: a stroke on whole coordinates covers half of two pixels.
    const auto blueish = [&](QPoint at) {
        const QColor colour = image.pixelColor(at);
        return colour.blue() > 200 && colour.red() < 200 && colour.green() < 200;
    };
    EXPECT_EQ(image.pixelColor(2, 2), QColor(Qt::white));
    for (std::size_t row = 0; row < tree.rowCount(); ++row)
        for (std::size_t k = tree.levels.rowStart(row); k < tree.levels.rowStart(row + 1); ++k) {
            const QPoint at(static_cast<int>(places.x[k]), static_cast<int>(places.rowY[row]));
            SCOPED_TRACE(::testing::Message() << "vertex " << tree.levels.vertices()[k] << " at " << at.x() << ", "
                                              << at.y());
            for (const QPoint side : {QPoint(-3, 0), QPoint(2, 0), QPoint(0, -3), QPoint(0, 2)})
                EXPECT_TRUE(blueish(at + side));
            bool number = false;
            for (int y = at.y() - 5; y < at.y() + 8; ++y)
                for (int x = at.x() + 5; x < at.x() + 12; ++x)
                    number = number || qGray(image.pixel(x, y)) < 100;
            EXPECT_TRUE(number);
            if (row > 0) { // halfway up the line to the parent
                const QPointF parent(places.x[tree.parentOf(k, row)], places.rowY[row - 1]);
                const QPointF middle = (parent + QPointF(at)) / 2;
                const QPoint near = middle.toPoint();
                EXPECT_TRUE(blueish(near) || blueish(near + QPoint(0, 1)) || blueish(near - QPoint(0, 1)));
            }
        }
}

} // namespace
