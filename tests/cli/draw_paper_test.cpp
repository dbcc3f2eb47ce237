// quillmore-cli draw for papers: each format opened by its own reader (SVG
// by an XML parser and librsvg, PNG by its size, PDF by poppler's pdfinfo,
// TikZ compiled by pdflatex), an embedding's image marked for seeded pairs
// exactly as the report has the substitution, and the options refused.
// A test whose tool is not installed is skipped.
#include "adjacency.h"
#include "cli/batch_command.h"
#include "svg_content.h"
#include "test_folder.h"

#include <QImage>
#include <QXmlStreamReader>

#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <map>
#include <random>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

using test_trees::Adjacency;

std::string readFile(const fs::path& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

bool installed(const std::string& tool) { return std::system(("command -v " + tool + " >/dev/null 2>&1").c_str()) == 0; }

// What a command prints, and whether it ended well.
std::pair<int, std::string> shell(const std::string& command)
{
    std::string output;
    FILE* const pipe = ::popen((command + " 2>&1").c_str(), "r");
    if (pipe == nullptr)
        return {-1, ""};
    char buffer[4096];
    for (std::size_t got; (got = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;)
        output.append(buffer, got);
    return {::pclose(pipe), output};
}

std::string quoted(const fs::path& path) { return "'" + path.string() + "'"; }

// The page size pdfinfo says, in points.
std::pair<double, double> pageSize(const fs::path& pdf)
{
    const auto [code, text] = shell("pdfinfo " + quoted(pdf));
    std::smatch found;
    if (code != 0 || !std::regex_search(text, found, std::regex("Page size: +([0-9.]+) x ([0-9.]+) pts")))
        return {-1, -1};
    return {std::stod(found[1]), std::stod(found[2])};
}

class DrawPaper : public ::testing::Test {
protected:
    int run(std::vector<std::string> args)
    {
        out.str("");
        err.str("");
        qm::cli::Environment environment(out, err);
        environment.workFolder = folder.path().string() + "/";
        environment.rasterPlugin = QM_RASTER_PLUGIN;
        return qm::cli::runBatchCommand(args, environment);
    }

    std::string library(const std::string& name, const std::vector<test_trees::Entry>& entries)
    {
        const fs::path path = folder / name;
        std::ofstream(path, std::ios::binary) << test_trees::libraryText(entries);
        return path.string();
    }

    test_support::TestFolder folder;
    std::ostringstream out, err;
};

// A tree of 20 vertices and a pattern of 7 that embeds into it.
std::vector<test_trees::Entry> pair20()
{
    return {{"Tree20", test_trees::boundedRandomTree(20, 5)}, {"Fork7", test_trees::hang(2, 1, 1)}};
}

// The same tree, layout and style in every format: the SVG parsed and
// rendered at its size, the PNG of that size, the PDF's page and the TikZ
// picture's, \input and standalone, at that size in points.
TEST_F(DrawPaper, EachFormatOpensInItsOwnReader)
{
    const std::string trees = library("trees.drg", pair20());
    const std::vector<std::vector<std::string>> variants = {
        {"--layout", "tidy"},
        {"--layout", "level", "--labels", "beside", "--colour", "navy"},
        {"--layout", "tidy", "--pattern", trees, "2", "--substitution", "1", "--scale", "1.5"},
        {"--look", "window", "--labels", "none"},
    };
    for (const auto& variant : variants) {
        SCOPED_TRACE(::testing::PrintToString(variant));
        const auto draw = [&](const std::string& file, std::vector<std::string> more = {}) {
            std::vector<std::string> args{"draw", trees, "1", "-o", (folder / file).string()};
            args.insert(args.end(), variant.begin(), variant.end());
            args.insert(args.end(), more.begin(), more.end());
            EXPECT_EQ(run(args), 0) << err.str();
            EXPECT_EQ(out.str() + err.str(), "");
        };
        draw("tree.svg");
        const auto svg = test_support::readSvgContent(QString::fromStdString((folder / "tree.svg").string()));
        EXPECT_TRUE(svg.wellFormed);
        EXPECT_EQ(svg.marks, 20);
        EXPECT_EQ(svg.lines, 19);
        const QStringList box = svg.viewBox.split(u' ');
        ASSERT_EQ(box.size(), 4);
        const int width = box[2].toInt();
        const int height = box[3].toInt();
        EXPECT_GT(width, 100);
        EXPECT_GT(height, 100);
        if (installed("rsvg-convert")) {
            const auto [code, said] =
                shell("rsvg-convert " + quoted(folder / "tree.svg") + " -o " + quoted(folder / "rendered.png"));
            EXPECT_EQ(code, 0) << said;
            const QImage rendered(QString::fromStdString((folder / "rendered.png").string()));
            EXPECT_EQ(rendered.size(), QSize(width, height));
        }

        draw("tree.png");
        EXPECT_EQ(QImage(QString::fromStdString((folder / "tree.png").string())).size(), QSize(width, height));

        draw("tree.pdf");
        if (installed("pdfinfo")) {
            // A PDF page is of whole points.
            const auto [pageWidth, pageHeight] = pageSize(folder / "tree.pdf");
            EXPECT_NEAR(pageWidth, width * 0.75, 0.5);
            EXPECT_NEAR(pageHeight, height * 0.75, 0.5);
        }

        draw("picture.tex");
        draw("whole.tex", {"--standalone"});
        if (!installed("pdflatex"))
            continue;
        std::ofstream(folder / "paper.tex") << "\\documentclass{article}\n\\usepackage{tikz}\n\\begin{document}\n"
                                               "A figure:\n\n\\input{picture}\n\\end{document}\n";
        for (const char* document : {"paper.tex", "whole.tex"}) {
            const auto [code, said] = shell("cd " + quoted(folder.path()) +
                                            " && pdflatex -interaction=nonstopmode -halt-on-error " + document);
            EXPECT_EQ(code, 0) << said;
            EXPECT_EQ(said.find("Overfull"), std::string::npos) << said;
        }
        if (installed("pdfinfo")) {
            const auto [pageWidth, pageHeight] = pageSize(folder / "whole.pdf");
            EXPECT_NEAR(pageWidth, width * 0.75, 0.01);
            EXPECT_NEAR(pageHeight, height * 0.75, 0.01);
        }
    }
}

// The substitution lines of a report: number, then the target vertex of
// each pattern vertex in turn.
std::map<std::int64_t, std::vector<int>> substitutionLines(const std::string& report)
{
    std::map<std::int64_t, std::vector<int>> lines;
    std::istringstream text(report);
    const std::regex line(R"(^ (\d+)\)  ([ 0-9]+) \r?$)");
    for (std::string row; std::getline(text, row);) {
        std::smatch found;
        if (!std::regex_match(row, found, line))
            continue;
        std::istringstream numbers(found[2]);
        std::vector<int>& mapping = lines[std::stoll(found[1])];
        for (int v; numbers >> v;)
            mapping.push_back(v);
    }
    return lines;
}

// What an SVG of the paper look marks as an image: pattern vertex -> the
// vertex of the tree whose circle is drawn in the image ink (the number
// inside it), and how many lines are.
struct Marked {
    std::map<int, int> targetOf;
    int lines = 0;
    int circles = 0;
};

Marked markedImage(const fs::path& svg)
{
    Marked marked;
    QFile file(QString::fromStdString(svg.string()));
    if (!file.open(QIODevice::ReadOnly))
        return marked;
    QXmlStreamReader xml(&file);
    bool inImage = false;
    int target = 0;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const bool image = xml.attributes().value("stroke") == u"#cc0000";
        if (xml.name() == u"line") {
            marked.lines += image;
        } else if (xml.name() == u"circle") {
            marked.circles += image;
            inImage = image;
        } else if (xml.name() == u"text") {
            const bool pattern = xml.attributes().value("fill") == u"#cc0000";
            const int number = xml.readElementText().toInt();
            if (pattern && inImage)
                marked.targetOf[number] = target;
            else
                target = number;
        }
    }
    return marked;
}

// For seeded pairs, either way round and at other roots, the picture marks
// exactly the substitution the report writes under that number: its
// vertices, each with the pattern vertex it stands for, and its edges.
TEST_F(DrawPaper, AnEmbeddingMarksItsSubstitution)
{
    std::mt19937 random(2027);
    int drawn = 0;
    for (int round = 0; drawn < 24 && round < 200; ++round) {
        const auto patternSize = std::uniform_int_distribution<int>(2, 7)(random);
        const auto targetSize = std::uniform_int_distribution<int>(patternSize, 26)(random);
        const Adjacency pattern = test_trees::randomTree(patternSize, random);
        const Adjacency target = test_trees::randomTree(targetSize, random);
        const bool reverse = round % 3 == 0;
        const std::string trees = library("pair.drg", reverse ? std::vector<test_trees::Entry>{{"T", target}, {"P", pattern}}
                                                              : std::vector<test_trees::Entry>{{"P", pattern}, {"T", target}});
        const std::string targetEntry = reverse ? "1" : "2";
        const std::string patternEntry = reverse ? "2" : "1";
        std::vector<std::string> roots;
        if (round % 4 == 1)
            roots = {"--root1", std::to_string(1 + round % (reverse ? targetSize : patternSize)), "--root2",
                     std::to_string(1 + round % (reverse ? patternSize : targetSize))};
        const fs::path report = folder / "report.rep";
        std::vector<std::string> compare{"compare", trees, "1", trees, "2", "--report", report.string(), "--overwrite"};
        if (reverse)
            compare.push_back("--reverse");
        compare.insert(compare.end(), roots.begin(), roots.end());
        ASSERT_EQ(run(compare), 0) << err.str();
        const auto lines = substitutionLines(readFile(report));
        SCOPED_TRACE(::testing::Message() << "round " << round << ": " << ::testing::PrintToString(compare));
        if (lines.empty())
            continue;
        const std::int64_t count = lines.rbegin()->first;
        ASSERT_EQ(static_cast<std::int64_t>(lines.size()), count);
        for (const std::int64_t k : {std::int64_t{1}, count, std::uniform_int_distribution<std::int64_t>(1, count)(random)}) {
            std::vector<std::string> draw{"draw", trees, targetEntry, "--pattern", trees, patternEntry,
                                          "--substitution", std::to_string(k), "-o", (folder / "image.svg").string()};
            if (reverse)
                draw.push_back("--reverse");
            if (round % 2 == 0)
                draw.insert(draw.end(), {"--layout", "tidy"});
            draw.insert(draw.end(), roots.begin(), roots.end());
            ASSERT_EQ(run(draw), 0) << err.str();
            const Marked marked = markedImage(folder / "image.svg");
            const std::vector<int>& mapping = lines.at(k);
            ASSERT_EQ(marked.targetOf.size(), mapping.size()) << "substitution " << k;
            for (std::size_t p = 0; p < mapping.size(); ++p)
                EXPECT_EQ(marked.targetOf.at(static_cast<int>(p + 1)), mapping[p]) << "pattern vertex " << p + 1;
            EXPECT_EQ(marked.circles, patternSize);
            EXPECT_EQ(marked.lines, patternSize - 1);
        }
        // One past the last is refused, and nothing is written.
        fs::remove(folder / "image.svg");
        std::vector<std::string> past{"draw", trees, targetEntry, "--pattern", trees, patternEntry,
                                      "--substitution", std::to_string(count + 1), "-o", (folder / "image.svg").string()};
        if (reverse)
            past.push_back("--reverse");
        past.insert(past.end(), roots.begin(), roots.end());
        EXPECT_EQ(run(past), 1);
        EXPECT_EQ(err.str(), "quillmore-cli: there is no substitution " + std::to_string(count + 1) +
                                 ": the comparison finds " +
                                 (count == 1 ? std::string("1 substitution") : std::to_string(count) + " substitutions") +
                                 "\n");
        EXPECT_FALSE(fs::exists(folder / "image.svg"));
        ++drawn;
    }
    EXPECT_EQ(drawn, 24);
}

// Options that make no picture are refused before anything is read.
TEST_F(DrawPaper, OptionsRefused)
{
    const std::string trees = library("trees.drg", pair20());
    const std::string svg = (folder / "tree.svg").string();
    const std::pair<std::vector<std::string>, std::string> cases[] = {
        {{"--layout", "radial"}, "--layout takes level or tidy, not radial"},
        {{"--look", "print"}, "--look takes paper or window, not print"},
        {{"--labels", "above"}, "--labels takes none, beside or inside, not above"},
        {{"--scale", "0"}, "--scale takes a number from 0.01 to 100, not 0"},
        {{"--scale", "2x"}, "--scale takes a number from 0.01 to 100, not 2x"},
        {{"--font-size", "-3"}, "--font-size takes a number from 1 to 1000, not -3"},
        {{"--line-width", "nan"}, "--line-width takes a number from 0.01 to 100, not nan"},
        {{"--node-size", "1e9"}, "--node-size takes a number from 0.1 to 1000, not 1e9"},
        {{"--colour", "#12345"}, "--colour takes a colour as #rrggbb or a name such as black or navy, not #12345"},
        {{"--image-colour", "reddish"},
         "--image-colour takes a colour as #rrggbb or a name such as black or navy, not reddish"},
        {{"--standalone"}, "--standalone is for TikZ pictures (.tex) only"},
        {{"--pattern", trees, "2"}, "--pattern needs --substitution K: the embedding to draw"},
        {{"--substitution", "1"}, "--substitution needs --pattern LIBRARY2 ENTRY2: the pattern embedded"},
        {{"--pattern", trees, "2", "--substitution", "0"},
         "--substitution takes the number of a substitution, from 1, not 0"},
        {{"--pattern", trees, "x", "--substitution", "1"}, "ENTRY2 of --pattern must be a whole number"},
        {{"--reverse"}, "--root1, --root2 and --reverse are for an embedding (--pattern)"},
        {{"--root2", "3"}, "--root1, --root2 and --reverse are for an embedding (--pattern)"},
    };
    for (const auto& [options, problem] : cases) {
        std::vector<std::string> args{"draw", trees, "1", "-o", svg};
        args.insert(args.end(), options.begin(), options.end());
        SCOPED_TRACE(::testing::PrintToString(args));
        EXPECT_EQ(run(args), 2);
        EXPECT_EQ(err.str(), "quillmore-cli: draw: " + problem + "\nTry 'quillmore-cli draw --help'.\n");
        EXPECT_FALSE(fs::exists(svg));
    }
    // A pattern larger than the tree is refused as compare refuses it.
    EXPECT_EQ(run({"draw", trees, "2", "--pattern", trees, "1", "--substitution", "1", "-o", svg}), 1);
    EXPECT_EQ(err.str(), "quillmore-cli: the pattern Graph 1 has more vertices (20) than its target Graph 2 (7)\n");
    EXPECT_FALSE(fs::exists(svg));
}

} // namespace
