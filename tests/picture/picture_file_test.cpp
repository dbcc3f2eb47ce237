// Picture files: an SVG exact however wide the picture, a stop or a refusal
// that leaves the file as it was, the progress of a long picture.
#include "accepted_graph.h"
#include "analysis/rooting.h"
#include "offscreen_application.h"
#include "picture_file.h"
#include "recording_interface.h"
#include "test_folder.h"
#include "tree_painter.h"
#include "tree_snapshot.h"

#include <QFile>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <map>
#include <memory>
#include <numeric>
#include <sstream>
#include <vector>

namespace {

using namespace qm;
using test_trees::Adjacency;

class QtEnvironment : public ::testing::Environment {
public:
    void SetUp() override { qt_ = std::make_unique<picture::OffscreenApplication>(); }
    void TearDown() override { qt_.reset(); }

private:
    std::unique_ptr<picture::OffscreenApplication> qt_;
};
[[maybe_unused]] const auto* const qtEnvironment = ::testing::AddGlobalTestEnvironment(new QtEnvironment);

// A tree from each vertex's parent (parents[v - 2] for v = 2 .. n), its
// levels built at root 1.
Graph treeOfParents(const std::vector<i32>& parents)
{
    Adjacency adjacency(parents.size() + 1);
    for (std::size_t k = 0; k < parents.size(); ++k) {
        const auto v = static_cast<i32>(k + 2);
        adjacency[static_cast<std::size_t>(parents[k] - 1)].push_back(v);
        adjacency[static_cast<std::size_t>(v - 1)].push_back(parents[k]);
    }
    Graph graph = test_trees::acceptedGraph(adjacency);
    buildLevels(graph);
    return graph;
}

std::string readFile(const std::filesystem::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

QString qPath(const std::filesystem::path& path) { return QString::fromStdString(path.string()); }

// What an SVG file draws, in the picture's coordinates: each group's
// translation added to the coordinates of what it holds.
struct Drawn {
    std::vector<QPointF> marks;
    std::vector<QLineF> lines;
    QString viewBox;
};

Drawn readSvg(const std::filesystem::path& path)
{
    QFile file(qPath(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&file);
    Drawn drawn;
    std::vector<QPointF> frames{{0, 0}};
    const auto number = [&](QStringView text) { return text.trimmed().toDouble(); };
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == u"g") {
            frames.pop_back();
            continue;
        }
        if (token != QXmlStreamReader::StartElement)
            continue;
        const auto attributes = xml.attributes();
        if (xml.name() == u"svg")
            drawn.viewBox = attributes.value("viewBox").toString();
        if (xml.name() == u"g") {
            QPointF frame = frames.back();
            if (const auto transform = attributes.value("transform"); !transform.isEmpty()) {
                const auto values = transform.mid(7, transform.size() - 8).split(u',');
                frame = {number(values[4]), number(values[5])};
            }
            frames.push_back(frame);
        } else if (xml.name() == u"circle") {
            const QPointF centre(number(attributes.value("cx")), number(attributes.value("cy")));
            drawn.marks.push_back(frames.back() + centre);
        } else if (xml.name() == u"polyline") {
            const auto points = attributes.value("points").trimmed().split(u' ');
            EXPECT_EQ(points.size(), 2);
            const auto at = [&](QStringView point) {
                const auto xy = point.split(u',');
                return frames.back() + QPointF(number(xy[0]), number(xy[1]));
            };
            drawn.lines.emplace_back(at(points[0]), at(points[1]));
        }
    }
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    return drawn;
}

// Where the layout puts each vertex: flat index of the snapshot -> (x, y).
std::vector<QPointF> places(const picture::TreeSnapshot& tree)
{
    const picture::TreeLayout layout(tree.maxLevelWidth);
    std::vector<QPointF> at;
    for (std::size_t row = 0; row < tree.rowCount(); ++row)
        for (i32 rank = 0; rank < tree.rowSize(row); ++rank)
            at.emplace_back(static_cast<double>(layout.x(rank, tree.rowSize(row))),
                            static_cast<double>(picture::TreeLayout::y(static_cast<qint64>(row))));
    return at;
}

// Qt's SVG generator writes six significant digits: a picture 1,200,060
// pixels wide has marks past a million, and lines from x = 20 to them. Each
// mark stands exactly where the box puts it, and each line runs from its
// parent's centre to its child's, in one piece or in two that meet on it.
TEST(PictureFile, AnSvgFarWiderThanAMillionPixelsIsExact)
{
    // The root's 40,000 children; the first of them has 40,000 more.
    std::vector<i32> parents(40'000, 1);
    parents.insert(parents.end(), 40'000, 2);
    const Graph graph = treeOfParents(parents);
    const picture::TreeSnapshot tree = picture::snapshotTree(graph);
    const test_support::TestFolder folder;
    RecordingInterface ui;
    const auto written =
        picture::writeTreePicture(tree, qPath(folder / "wide.svg"), picture::PictureFormat::Svg, ui, "Wide");
    ASSERT_EQ(written.outcome, picture::PictureWritten::Outcome::Written) << written.reason.toStdString();

    const Drawn drawn = readSvg(folder / "wide.svg");
    EXPECT_EQ(drawn.viewBox, "0 0 1200060 137");
    const std::vector<QPointF> at = places(tree);
    std::map<std::pair<double, double>, std::size_t> vertexAt;
    for (std::size_t k = 0; k < at.size(); ++k)
        vertexAt[{at[k].x(), at[k].y()}] = k;
    ASSERT_EQ(drawn.marks.size(), at.size());
    std::vector<int> marked(at.size(), 0);
    for (const QPointF mark : drawn.marks) {
        const auto found = vertexAt.find({mark.x(), mark.y()});
        ASSERT_NE(found, vertexAt.end()) << mark.x() << ", " << mark.y();
        ++marked[found->second];
    }
    EXPECT_EQ(std::count(marked.begin(), marked.end(), 1), static_cast<long>(at.size()));

    // Each child's centre ends one line, whose other end is its parent's
    // centre or a point on the edge of a frame on the way to it, from which
    // another line runs to the parent.
    const auto parentOf = [&](std::size_t k) {
        std::size_t row = 1;
        while (tree.levels.rowStart(row + 1) <= k)
            ++row;
        return tree.levels.rowStart(row - 1) + static_cast<std::size_t>(tree.parentRank[k]);
    };
    std::vector<int> reached(at.size(), 0);
    std::map<std::pair<double, double>, int> meetings;
    int split = 0;
    for (const QLineF& line : drawn.lines) {
        const auto child = vertexAt.find({line.p2().x(), line.p2().y()});
        if (child == vertexAt.end())
            continue; // the parent's part of a split line
        ++reached[child->second];
        const QPointF parent = at[parentOf(child->second)];
        if (line.p1() == parent)
            continue;
        ++split;
        EXPECT_EQ(std::fmod(line.p1().x(), picture::vectorFrame), 0.0);
        const double across = (line.p1().x() - parent.x()) / (at[child->second].x() - parent.x());
        EXPECT_NEAR(line.p1().y(), parent.y() + 20 * across, 1e-3);
        ++meetings[{line.p1().x(), std::round(line.p1().y() * 1000)}];
    }
    EXPECT_EQ(std::count(reached.begin() + 1, reached.end(), 1), static_cast<long>(at.size() - 1));
    EXPECT_GT(split, 0);
    EXPECT_EQ(drawn.lines.size(), at.size() - 1 + static_cast<std::size_t>(split));
}

class TheFileStays : public ::testing::TestWithParam<picture::PictureFormat> {};

// Stopped between stretches, or refused at once: the old file is as it was.
TEST_P(TheFileStays, WhenStoppedOrRefused)
{
    const test_support::TestFolder folder;
    const auto path = folder / "old.picture";
    std::ofstream(path, std::ios::binary) << "old";
    // A chain of 5,000 vertices: three stretches, a PNG 315 x 100,020.
    std::vector<i32> chain;
    for (i32 v = 2; v <= 5000; ++v)
        chain.push_back(v - 1);
    const picture::TreeSnapshot tree = picture::snapshotTree(treeOfParents(chain));
    RecordingInterface ui;
    ui.stopWhen = [&] { return ui.stepsTaken >= 1; };
    auto written = picture::writeTreePicture(tree, qPath(path), GetParam(), ui);
    EXPECT_EQ(written.outcome, picture::PictureWritten::Outcome::Stopped);
    EXPECT_EQ(ui.progressMaximum, 3);
    EXPECT_EQ(readFile(path), "old");

    ui = {};
    written = picture::writeTreePicture(tree, qPath(path), GetParam(), ui);
    EXPECT_EQ(written.outcome, picture::PictureWritten::Outcome::Written);
    EXPECT_EQ(ui.stepsTaken, 3);
    EXPECT_NE(readFile(path), "old");

    // Beyond the million pixels a side of a PNG: a chain of 50,000 levels.
    chain.resize(50'000);
    std::iota(chain.begin(), chain.end(), 1);
    std::ofstream(path, std::ios::binary) << "old";
    const picture::TreeSnapshot deep = picture::snapshotTree(treeOfParents(chain));
    written = picture::writeTreePicture(deep, qPath(path), GetParam(), ui);
    if (GetParam() == picture::PictureFormat::Png) {
        EXPECT_EQ(written.outcome, picture::PictureWritten::Outcome::PngTooLarge);
        EXPECT_EQ(readFile(path), "old");
    } else {
        EXPECT_EQ(written.outcome, picture::PictureWritten::Outcome::Written);
    }
}

INSTANTIATE_TEST_SUITE_P(Formats, TheFileStays,
                         ::testing::Values(picture::PictureFormat::Svg, picture::PictureFormat::Png),
                         [](const auto& info) { return info.param == picture::PictureFormat::Svg ? "Svg" : "Png"; });

TEST(PictureFile, FormatsByExtension)
{
    EXPECT_EQ(picture::pictureFormatOf("a/tree.svg"), picture::PictureFormat::Svg);
    EXPECT_EQ(picture::pictureFormatOf("TREE.SVG"), picture::PictureFormat::Svg);
    EXPECT_EQ(picture::pictureFormatOf("tree.Png"), picture::PictureFormat::Png);
    EXPECT_EQ(picture::pictureFormatOf("tree.svg.jpg"), std::nullopt);
    EXPECT_EQ(picture::pictureFormatOf("svg"), std::nullopt);
    EXPECT_TRUE(picture::pngFits({1'000'000, 268}));
    EXPECT_FALSE(picture::pngFits({1'000'000, 269}));
    EXPECT_FALSE(picture::pngFits({1'000'001, 1}));
    EXPECT_FALSE(picture::pngFits({1, 1'000'001}));
}

} // namespace
