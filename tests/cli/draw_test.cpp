// quillmore-cli draw: the whole picture of a tree at a root, as SVG or PNG
// (through the built plug-in), into a file or to standard output.
#include "cli/batch_command.h"
#include "svg_content.h"
#include "test_folder.h"

#include <QFile>
#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Fork6: levels of 1, 3 and 2; Path9 a chain; Star41 a level of 40; Cycle3
// no tree.
const char* const library = "4\n"
                            "Fork6 6\n2 3 4 0 1 5 6 0 1 0 1 0 2 0 2 0\n"
                            "* 1\nPath9 9\n2 0 1 3 0 2 4 0 3 5 0 4 6 0 5 7 0 6 8 0 7 9 0 8 0\n"
                            "* 2\nCycle3 3\n2 3 0 1 3 0 1 2 0\n"
                            "* 3\nStar41 41\n2 3 4 5 6 7 8 9 10 11 12 13 14 15 16 17 18 19 20 21 22 23 24 25 26 27 28 "
                            "29 30 31 32 33 34 35 36 37 38 39 40 41 0"
                            " 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0"
                            " 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0 1 0\n";

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

class Draw : public ::testing::Test {
protected:
    void SetUp() override
    {
        path = (made / "trees.drg").string();
        std::ofstream(path, std::ios::binary) << library;
    }

    int run(std::vector<std::string> args, std::istream* input = nullptr)
    {
        out.str("");
        err.str("");
        qm::cli::Environment environment(out, err);
        environment.workFolder = made.path().string() + "/";
        environment.rasterPlugin = rasterPlugin;
        if (input)
            environment.in = input;
        return qm::cli::runBatchCommand(args, environment);
    }

    std::string rasterPlugin = QM_RASTER_PLUGIN;

    test_support::TestFolder made;
    std::string path;
    std::ostringstream out, err;
};

struct Picture {
    std::string entry;
    std::vector<std::string> root; // the option and its value, if any
    int vertices;
    int width, height; // the scroll range
};

// In the window's look the file is the whole picture the window shows: a PNG
// of the scroll range's size, an SVG of that view box with one mark and one
// number per vertex and one line per edge.
TEST_F(Draw, ThePictureIsTheWholeTreeAtItsRoot)
{
    const Picture pictures[] = {
        {"1", {}, 6, 315, 137},
        {"2", {}, 9, 315, 20 * 9 + 20},
        {"2", {"--root", "5"}, 9, 315, 137}, // 5 levels
        {"2", {"--root=9"}, 9, 315, 200},
        {"4", {}, 41, 30 * 40 + 60, 137},
    };
    for (const Picture& picture : pictures)
        for (const char* extension : {".png", ".svg"}) {
            const fs::path file = made / ("tree" + picture.entry + extension);
            std::vector<std::string> args{"draw", path, picture.entry, "-o", file.string(), "--look", "window"};
            args.insert(args.end(), picture.root.begin(), picture.root.end());
            SCOPED_TRACE(::testing::PrintToString(args));
            ASSERT_EQ(run(args), 0) << err.str();
            EXPECT_EQ(out.str() + err.str(), "");
            if (std::string(extension) == ".png") {
                const QImage image(QString::fromStdString(file.string()));
                EXPECT_EQ(image.width(), picture.width);
                EXPECT_EQ(image.height(), picture.height);
                continue;
            }
            const auto svg = test_support::readSvgContent(QString::fromStdString(file.string()));
            EXPECT_TRUE(svg.wellFormed);
            EXPECT_EQ(svg.viewBox, QStringLiteral("0 0 %1 %2").arg(picture.width).arg(picture.height));
            EXPECT_EQ(svg.marks, picture.vertices);
            EXPECT_EQ(svg.numbers.size(), picture.vertices);
            EXPECT_EQ(svg.lines, picture.vertices - 1);
        }
}

// Libraries of any format, from a file or from standard input, as the other
// commands read them: nauty's trees of 5 vertices, the third a star.
TEST_F(Draw, ALibraryOfAnyFormat)
{
    const fs::path g6 = made / "trees5.g6";
    std::ofstream(g6, std::ios::binary) << "Di_\nDkC\nDs_\n";
    const fs::path file = made / "star.svg";
    ASSERT_EQ(run({"draw", g6.string(), "3", "-o", file.string()}), 0) << err.str();
    const auto fromFile = readFile(file);
    EXPECT_EQ(test_support::readSvgContent(QString::fromStdString(file.string())).marks, 5);
    std::istringstream piped(":DaGb\n"); // the star in sparse6
    ASSERT_EQ(run({"draw", "-", "1", "--from", "sparse6", "-o", file.string()}, &piped), 0) << err.str();
    std::string fromInput = readFile(file);
    // The same picture; only the title's name differs (G3, G1).
    EXPECT_EQ(fromInput.replace(fromInput.find("G1, rooted"), 2, "G3"), fromFile);
}

TEST_F(Draw, HelpPageKeepsToItsColumns)
{
    ASSERT_EQ(run({"draw", "--help"}), 0);
    const std::string page = out.str();
    EXPECT_EQ(page.substr(0, page.find('\n')), "Usage: quillmore-cli draw [OPTION]... LIBRARY ENTRY");
    std::istringstream lines(page);
    for (std::string line; std::getline(lines, line);)
        EXPECT_LE(line.size(), 79u) << line;
    ASSERT_EQ(run({"--help-all"}), 0);
    EXPECT_NE(out.str().find("\ndraw:\n  Usage:"), std::string::npos);
}

// A name is any bytes but blanks; the SVG file keeps it as text, less the
// control characters XML cannot hold.
TEST_F(Draw, TheNameIsTheSvgsTitle)
{
    const std::string odd = (made / "odd.drg").string();
    std::ofstream(odd, std::ios::binary) << "1\na<&\"\x01" "b 2\n2 0 1 0\n";
    const fs::path file = made / "odd.svg";
    ASSERT_EQ(run({"draw", odd, "1", "-o", file.string()}), 0) << err.str();
    QFile svg(QString::fromStdString(file.string()));
    ASSERT_TRUE(svg.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&svg);
    QString title;
    while (!xml.atEnd())
        if (xml.readNext() == QXmlStreamReader::StartElement && xml.name() == u"title")
            title = xml.readElementText();
    EXPECT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(title, "a<&\"b, rooted at 1");
}

// A picture that cannot be made says why, and an existing file stays as it was.
TEST_F(Draw, FailuresSayWhyAndLeaveTheFileAlone)
{
    const std::string old = (made / "old.png").string();
    const std::string oldSvg = (made / "old.svg").string();
    const std::string wide = (made / "wide.drg").string();
    {
        // A star of 40,000 leaves: 1,200,060 pixels wide.
        std::ofstream text(wide, std::ios::binary);
        text << "1\nWide 40001\n";
        for (int leaf = 2; leaf <= 40001; ++leaf)
            text << leaf << ' ';
        text << "0\n";
        for (int leaf = 2; leaf <= 40001; ++leaf)
            text << "1 0\n";
    }
    struct Case {
        std::vector<std::string> args;
        int code;
        std::string error;
    };
    const Case cases[] = {
        {{"draw", path, "3", "-o", old}, 1,
         "quillmore-cli: " + path + " entry 3: The chosen graph isn't a tree\n"},
        {{"draw", path, "5", "-o", old}, 1,
         "quillmore-cli: " + path + " has no entry 5 (its entries are numbered 1 to 4)\n"},
        {{"draw", path, "1", "--root", "7", "-o", old}, 1,
         "quillmore-cli: root 7 is out of range for Graph 1 (vertices 1 to 6)\n"},
        {{"draw", (made / "none.drg").string(), "1", "-o", old}, 1,
         "quillmore-cli: cannot open the library " + (made / "none.drg").string() + ": No such file or directory\n"},
        {{"draw", path, "1", "-o", (made / "no" / "tree.svg").string()}, 1,
         "quillmore-cli: cannot write the picture " + (made / "no" / "tree.svg").string() + ": "},
        {{"draw", wide, "1", "-o", old, "--look", "window"}, 1,
         "quillmore-cli: The picture is 1200060 x 137 pixels, too large for a PNG image, which holds at most 1000000 "
         "pixels a side and 268435456 pixels in all. Save it as SVG, which has no such bound.\n"},
        {{"draw", path, "1", "-o", (made / "tree.jpg").string()}, 2,
         "quillmore-cli: draw: the picture must be a .svg, .png, .pdf or .tex file, not " + (made / "tree.jpg").string()
             + "\nTry 'quillmore-cli draw --help'.\n"},
        {{"draw", path, "1"}, 2, "quillmore-cli: draw: --output is required\nTry 'quillmore-cli draw --help'.\n"},
        {{"draw", path, "x", "-o", old}, 2,
         "quillmore-cli: draw: ENTRY must be a whole number\nTry 'quillmore-cli draw --help'.\n"},
        {{"draw", path, "1", "--root", "a", "-o", oldSvg}, 2,
         "quillmore-cli: draw: --root needs a vertex number\nTry 'quillmore-cli draw --help'.\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.args));
        std::ofstream(old, std::ios::binary) << "old";
        std::ofstream(oldSvg, std::ios::binary) << "old";
        EXPECT_EQ(run(c.args), c.code);
        EXPECT_EQ(err.str().substr(0, c.error.size()), c.error);
        EXPECT_EQ(out.str(), "");
        EXPECT_EQ(readFile(old), "old");
        EXPECT_EQ(readFile(oldSvg), "old");
    }
    // The wide star has no such bound as SVG.
    ASSERT_EQ(run({"draw", wide, "1", "-o", oldSvg}), 0) << err.str();
    EXPECT_EQ(test_support::readSvgContent(QString::fromStdString(oldSvg)).marks, 40001);
}

// - is standard output: the same bytes as a file, SVG unless --to says PNG.
TEST_F(Draw, StandardOutputIsAnyFormat)
{
    for (const char* format : {"svg", "png"}) {
        SCOPED_TRACE(format);
        const fs::path file = made / (std::string("tree.") + format);
        ASSERT_EQ(run({"draw", path, "1", "--root", "3", "-o", file.string()}), 0) << err.str();
        std::vector<std::string> args{"draw", path, "1", "--root", "3", "-o", "-"};
        if (format == std::string("png"))
            args.insert(args.end(), {"--to", "PNG"});
        ASSERT_EQ(run(args), 0) << err.str();
        EXPECT_EQ(err.str(), "");
        EXPECT_EQ(out.str(), readFile(file));
    }
    // --to decides over the extension.
    const fs::path named = made / "tree.svg";
    ASSERT_EQ(run({"draw", path, "1", "--to", "png", "-o", named.string()}), 0) << err.str();
    EXPECT_EQ(readFile(named).substr(1, 3), "PNG");
    EXPECT_EQ(run({"draw", path, "1", "--to", "jpg", "-o", "-"}), 2);
    EXPECT_EQ(err.str(),
              "quillmore-cli: draw: --to takes svg, png, pdf or tikz, not jpg\nTry 'quillmore-cli draw --help'.\n");
}

// Without the plug-in a PNG says which package brings it, and nothing is
// read or written; an SVG needs nothing more.
TEST_F(Draw, APngWithoutItsPluginSaysWhatToInstall)
{
    rasterPlugin = (made / "lib" / "picture-qt.so").string();
    const fs::path png = made / "tree.png";
    EXPECT_EQ(run({"draw", path, "1", "-o", png.string()}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: PNG and PDF pictures are drawn by the picture plug-in of the window's "
                         "package, quillmore, which is not installed here (there is no " +
                             rasterPlugin +
                             "). Install quillmore, or draw the picture as SVG (.svg) or TikZ (.tex), which need "
                             "nothing more.\n");
    EXPECT_FALSE(fs::exists(png));
    std::istringstream unread("1\nP 1\n0\n");
    EXPECT_EQ(run({"draw", "-", "1", "--to", "png", "-o", "-"}, &unread), 1);
    EXPECT_EQ(out.str(), "");
    EXPECT_EQ(unread.tellg(), 0);
    // A file that is no plug-in is refused with the loader's reason.
    fs::create_directory(made / "lib");
    std::ofstream(rasterPlugin) << "not a shared object";
    EXPECT_EQ(run({"draw", path, "1", "-o", png.string()}), 1);
    const std::string refused =
        "quillmore-cli: cannot load the picture plug-in " + rasterPlugin + ", which draws PNG and PDF pictures: ";
    EXPECT_EQ(err.str().substr(0, refused.size()), refused);
    EXPECT_FALSE(fs::exists(png));
    ASSERT_EQ(run({"draw", path, "1", "-o", (made / "tree.svg").string()}), 0) << err.str();
}

} // namespace
