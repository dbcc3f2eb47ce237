#include "core/messages.h"
#include "recording_interface.h"
#include "commands/comparison.h"
#include "front_end_run.h"
#include "special/chain.h"
#include "commands/dispatch.h"
#include "special/star.h"
#include "test_folder.h"
#include "test_trees.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qm;
using qmtest::Runs;

namespace {

using Mapping = std::vector<i32>;

// A fresh workspace with the pattern in slot 1 and the target in slot 2, and
// a report file of its own.
class SpecialRun : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = made.path();
        std::string file = std::string(info->test_suite_name()) + "-" + info->name() + ".rep";
        for (char& c : file)
            if (c == '/')
                c = '-';
        ws.reportPath = (folder / file).string();
        std::filesystem::remove(ws.reportPath);
    }

    void place(const Runs& pattern, const Runs& target)
    {
        qmtest::putInSlot(ws, 1, pattern, "Pattern");
        qmtest::putInSlot(ws, 2, target, "Target");
    }

    // Runs a whole comparison of Graph 1 into Graph 2 and returns the lines
    // of the section's body, between the head and the time lines.
    std::vector<std::string> compare(const Runs& pattern, const Runs& target)
    {
        place(pattern, target);
        qmtest::RunSetup setup;
        setup.options.jobs = 2;
        setup.locale = std::locale::classic();
        setup.onSubstitution = [this](std::int64_t, std::span<const i32> mapping) {
            mappings.emplace_back(mapping.begin(), mapping.end());
        };
        const qmtest::RunResult run = qmtest::runComparison(ws, ui, 1, setup);
        EXPECT_TRUE(run.outcome);
        count = static_cast<i32>(run.substitutions());
        auto lines = qmtest::reportLines(qmtest::readFile(ws.reportPath));
        EXPECT_GE(lines.size(), 19u);
        if (lines.size() < 19)
            return {};
        EXPECT_EQ(lines.end()[-1], "[End of Section]");
        EXPECT_EQ(lines.end()[-4].rfind(text::startedAt, 0), 0u) << lines.end()[-4];
        return {lines.begin() + 15, lines.end() - 4};
    }

    Workspace ws;
    RecordingInterface ui;
    test_support::TestFolder made;
    std::filesystem::path folder;
    std::vector<Mapping> mappings;
    i32 count = -1;
};

std::vector<std::string> countBlock(int count)
{
    return {std::string(text::countRule), "   " + std::to_string(count) + " Substitutions found."};
}

std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

std::size_t countLines(const std::vector<std::string>& lines, const std::string& text)
{
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), text));
}

// Whether every mapping is injective and keeps every pattern edge an edge.
void expectEmbeddings(const std::vector<Mapping>& mappings, const Graph& pattern, const Graph& target)
{
    for (const auto& mapping : mappings) {
        std::vector<i32> sorted = mapping;
        std::sort(sorted.begin(), sorted.end());
        EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end()) << "not injective";
        for (i32 v = 1; v <= pattern.vertexCount; ++v)
            for (i32 w : pattern.run(v)) {
                const auto run = target.run(mapping[static_cast<std::size_t>(v - 1)]);
                EXPECT_NE(std::find(run.begin(), run.end(), mapping[static_cast<std::size_t>(w - 1)]), run.end())
                    << "edge " << v << "-" << w << " lost";
            }
    }
}

TEST_F(SpecialRun, PointIntoTwelveVerticesHasHeadersBeforeOneAndEleven)
{
    const auto body = compare({{}}, qmtest::chainRuns(12));
    std::vector<std::string> expected{std::string(text::pointToTree), "   Substitutions:", "", "      1", "    ---"};
    for (int j = 1; j <= 9; ++j)
        expected.push_back(" " + std::to_string(j) + ")   " + std::to_string(j) + " ");
    expected.push_back(" 10)  10 ");
    expected = expected + std::vector<std::string>{"", "       1", "     ---", " 11)  11 ", " 12)  12 "} + countBlock(12);
    EXPECT_EQ(qmtest::joinLines(body), qmtest::joinLines(expected));
}

TEST_F(SpecialRun, PointIntoPointIsOneSubstitution)
{
    const auto body = compare({{}}, {{}});
    EXPECT_EQ(qmtest::joinLines(body),
              qmtest::joinLines(std::vector<std::string>{std::string(text::pointToTree), "   Substitutions:", "",
                                                         "     1", "    --", " 1)  1 "}
                                + countBlock(1)));
}

struct ChainCase {
    const char* name;
    int p, t;
};

class ChainIntoChain : public SpecialRun, public ::testing::WithParamInterface<ChainCase> {};

TEST_P(ChainIntoChain, EveryPositionFromBothEnds)
{
    const auto [name, p, t] = GetParam();
    const auto body = compare(qmtest::chainRuns(p), qmtest::chainRuns(t));
    ASSERT_GE(body.size(), 4u);
    EXPECT_EQ(body[0], text::chainToChain);
    EXPECT_EQ(body[1], "   Substitutions:");
    EXPECT_EQ(std::vector<std::string>(body.end() - 2, body.end()), countBlock(2 * (t - p + 1)));
    ASSERT_EQ(mappings.size(), static_cast<std::size_t>(2 * (t - p + 1)));
    expectEmbeddings(mappings, ws.graph(1), ws.graph(2));
    // The second pass reads the target from its other end.
    Mapping reversed = mappings.front();
    for (i32& v : reversed)
        v = t + 1 - v;
    EXPECT_EQ(mappings[static_cast<std::size_t>(t - p + 1)], reversed);
    EXPECT_EQ(ws.graph(1).root, 1);
    EXPECT_EQ(ws.graph(2).root, t);
}

INSTANTIATE_TEST_SUITE_P(Lengths, ChainIntoChain,
                         ::testing::Values(ChainCase{"EqualLengths", 4, 4}, ChainCase{"EdgeIntoSix", 2, 6},
                                           ChainCase{"ThreeIntoFive", 3, 5}, ChainCase{"TwoIntoTwo", 2, 2},
                                           ChainCase{"FiveIntoEleven", 5, 11}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SpecialRun, ChainIntoChainFollowsTheChainsNotTheNumbers)
{
    // Pattern 2-1-3 (first end 2), target 2-5-1-4-3 (first end 2, second 3).
    compare(qmtest::chainRuns({2, 1, 3}), qmtest::chainRuns({2, 5, 1, 4, 3}));
    const std::vector<Mapping> expected{{5, 2, 1}, {1, 5, 4}, {4, 1, 3}, {4, 3, 1}, {1, 4, 5}, {5, 1, 2}};
    EXPECT_EQ(mappings, expected);
    EXPECT_EQ(ws.graph(1).root, 2);
    EXPECT_EQ(ws.graph(2).root, 3);
}

TEST_F(SpecialRun, EdgeIntoStarPutsEachEndOnTheCentreInTurn)
{
    const auto body = compare(qmtest::chainRuns(2), qmtest::starRuns(5, 3));
    const std::vector<Mapping> expected{{3, 1}, {3, 2}, {3, 4}, {3, 5}, {1, 3}, {2, 3}, {4, 3}, {5, 3}};
    EXPECT_EQ(mappings, expected);
    ASSERT_GE(body.size(), 1u);
    EXPECT_EQ(body[0], text::chainToStar);
    EXPECT_EQ(body[1], "");
    EXPECT_EQ(std::vector<std::string>(body.end() - 2, body.end()), countBlock(8));
}

TEST_F(SpecialRun, ThreeChainIntoStarTakesEveryOrderedPairOfLeaves)
{
    for (int t : {4, 6, 9}) {
        SCOPED_TRACE(t);
        mappings.clear();
        std::filesystem::remove(ws.reportPath);
        // Pattern 1-3-2: ends 1 and 2, middle 3.
        compare(qmtest::chainRuns({1, 3, 2}), qmtest::starRuns(t, 1));
        EXPECT_EQ(count, (t - 1) * (t - 2));
        ASSERT_FALSE(mappings.empty());
        EXPECT_EQ(mappings.front(), (Mapping{2, 3, 1}));
        EXPECT_EQ(mappings[1], (Mapping{2, 4, 1}));
        EXPECT_EQ(mappings.back(), (Mapping{t, t - 1, 1}));
        expectEmbeddings(mappings, ws.graph(1), ws.graph(2));
        EXPECT_EQ(ws.graph(1).root, 1);
    }
}

TEST_F(SpecialRun, LongChainIntoStarFindsNone)
{
    for (int p : {4, 5}) {
        SCOPED_TRACE(p);
        std::filesystem::remove(ws.reportPath);
        const auto body = compare(qmtest::chainRuns(p), qmtest::starRuns(7, 2));
        EXPECT_EQ(body, (std::vector<std::string>{std::string(text::chainToStar), "  No Substitutions found."}));
        EXPECT_EQ(count, 0);
    }
}

// A tree with 7 edges: 1-2, 1-3, 1-4, 2-5, 2-6, 6-7, 6-8.
const std::vector<std::pair<int, int>> eightEdges{{1, 2}, {1, 3}, {1, 4}, {2, 5}, {2, 6}, {6, 7}, {6, 8}};

TEST_F(SpecialRun, EdgeIntoTreeTakesEveryEdgeBothWaysByStartVertex)
{
    const auto body = compare(qmtest::chainRuns(2), qmtest::runsFromEdges(8, eightEdges));
    ASSERT_GE(body.size(), 2u);
    EXPECT_EQ(body[0], text::chainToTree);
    EXPECT_EQ(body[1], "");
    EXPECT_EQ(count, 14);
    ASSERT_EQ(mappings.size(), 14u);
    for (std::size_t k = 1; k < mappings.size(); ++k)
        EXPECT_LE(mappings[k - 1][0], mappings[k][0]);
    expectEmbeddings(mappings, ws.graph(1), ws.graph(2));
    EXPECT_EQ(std::vector<std::string>(body.end() - 2, body.end()), countBlock(14));
    EXPECT_EQ(ws.graph(2).root, 8);
    EXPECT_TRUE(ws.graph(2).levels.empty());
}

TEST_F(SpecialRun, ChainLongerThanEveryPathOfTheTreeFindsNone)
{
    const auto body = compare(qmtest::chainRuns(6), qmtest::runsFromEdges(8, eightEdges));
    EXPECT_EQ(body, (std::vector<std::string>{std::string(text::chainToTree), " No Substitutions Found."}));
}

TEST_F(SpecialRun, StarIntoStar)
{
    struct Case {
        int p, patternCentre, t, targetCentre, count;
    };
    for (auto [p, patternCentre, t, targetCentre, expectedCount] :
         {Case{4, 1, 4, 1, 6}, Case{4, 4, 6, 2, 60}, Case{5, 3, 5, 5, 24}}) {
        SCOPED_TRACE(testing::Message() << p << " into " << t);
        mappings.clear();
        std::filesystem::remove(ws.reportPath);
        const auto body = compare(qmtest::starRuns(p, patternCentre), qmtest::starRuns(t, targetCentre));
        ASSERT_GE(body.size(), 2u);
        EXPECT_EQ(body[0], text::starToStar);
        EXPECT_EQ(body[1], "  Substitutions: ");
        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(std::vector<std::string>(body.end() - 2, body.end()), countBlock(expectedCount));
        EXPECT_EQ(countLines(body, ""), static_cast<std::size_t>((expectedCount + 9) / 10));
        for (const auto& mapping : mappings)
            EXPECT_EQ(mapping[static_cast<std::size_t>(patternCentre - 1)], targetCentre);
        EXPECT_TRUE(std::is_sorted(mappings.begin(), mappings.end())) << "lexicographic over the leaves";
        expectEmbeddings(mappings, ws.graph(1), ws.graph(2));
    }
}

TEST_F(SpecialRun, StarIntoStarWithCentreLastPlacesLeavesOneToPMinusOne)
{
    compare(qmtest::starRuns(4, 4), qmtest::starRuns(4, 1));
    const std::vector<Mapping> expected{{2, 3, 4, 1}, {2, 4, 3, 1}, {3, 2, 4, 1},
                                        {3, 4, 2, 1}, {4, 2, 3, 1}, {4, 3, 2, 1}};
    EXPECT_EQ(mappings, expected);
}

TEST_F(SpecialRun, StarIntoTreeSumsOverHighEnoughCentres)
{
    // Vertex 2 has degree 3 (1, 5, 6), vertex 6 degree 4 (2, 7, 8, 9).
    compare(qmtest::starRuns(4, 1),
            qmtest::runsFromEdges(9, {{1, 2}, {2, 5}, {2, 6}, {6, 7}, {6, 8}, {6, 9}, {1, 3}, {3, 4}}));
    EXPECT_EQ(count, 30);
    ASSERT_EQ(mappings.size(), 30u);
    for (std::size_t k = 0; k < mappings.size(); ++k)
        EXPECT_EQ(mappings[k][0], k < 6 ? 2 : 6);
    expectEmbeddings(mappings, ws.graph(1), ws.graph(2));
    EXPECT_EQ(ws.graph(2).root, 6);
    EXPECT_EQ(ws.graph(2).levels.size(), 5u) << "levels built for the last centre";
}

TEST_F(SpecialRun, StarIntoTreeOfTooSmallDegreesStillWritesTheCountBlock)
{
    const auto body = compare(qmtest::starRuns(5, 1), qmtest::runsFromEdges(8, eightEdges));
    EXPECT_EQ(body, (std::vector<std::string>{std::string(text::starToTree), "  Substitutions: "} + countBlock(0)));
    EXPECT_EQ(ws.graph(2).root, 1) << "no centre admitted, the target keeps its rooting";
}

TEST_F(SpecialRun, NoSubstitutionBlocks)
{
    const Runs tree = qmtest::runsFromEdges(8, eightEdges);
    struct Case {
        const char* name;
        Runs pattern, target;
        std::vector<std::string> body;
    };
    const Case cases[] = {
        {"StarIntoChain", qmtest::starRuns(4, 2), qmtest::chainRuns(9),
         {std::string(text::starToChain), " No Substitution found."}},
        {"TreeIntoChain", tree, qmtest::chainRuns(9), {std::string(text::treeToChain), "No Substitutions Found."}},
        {"TreeIntoStar", tree, qmtest::starRuns(9, 9), {std::string(text::treeToStar), "No Substitutions Found."}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::remove(ws.reportPath);
        EXPECT_EQ(compare(c.pattern, c.target), c.body);
        EXPECT_EQ(count, 0);
    }
}

TEST_F(SpecialRun, TreeIntoTreeIsLeftToTheGeneralMethod)
{
    place(qmtest::runsFromEdges(8, eightEdges), qmtest::runsFromEdges(8, eightEdges));
    ws.graph(1).shape = TreeShape::Tree;
    OpenedReport opened = openReport(ws.reportPath, {}, false);
    ASSERT_TRUE(opened.writer);
    ReportSink sink(*opened.writer, ws.graph(1).vertexCount, ws.graph(2).vertexCount);
    RunObservers observers;
    EXPECT_FALSE(solveSpecialShape({ws.graph(1), ws.graph(2), 1, 0, 0, 1, {}, sink, observers, {}}));
    opened.writer->close();
    EXPECT_EQ(qmtest::readFile(ws.reportPath), "");
}

TEST_F(SpecialRun, ChainPatternIntoPointTargetIsNotHandled)
{
    place(qmtest::chainRuns(2), {{}});
    ReportWriter nowhere;
    ReportSink sink(nowhere, 2, 1);
    RunObservers observers;
    EXPECT_FALSE(solveSpecialShape({ws.graph(1), ws.graph(2), 1, 0, 0, 1, {}, sink, observers, {}}));
}

TEST(SpecialFinders, EndsAndCentre)
{
    qm::Graph chain = qmtest::loadTree(qmtest::chainRuns({4, 2, 1, 3})).graph;
    EXPECT_EQ(firstEndVertex(chain), 3);
    EXPECT_EQ(chain.root, 3);
    EXPECT_EQ(secondEndVertex(chain), 4);
    EXPECT_EQ(chain.root, 4);
    qm::Graph star = qmtest::loadTree(qmtest::starRuns(6, 4)).graph;
    EXPECT_EQ(starCentre(star), 4);
    EXPECT_EQ(star.root, 1) << "starCentre does not re-root";
}

} // namespace
