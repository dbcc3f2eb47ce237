// A run stopped by the user ends at the substitution it has just written,
// whatever the solution, and closes its section as a finished one with the
// stopped line before the count; a run whose report cannot be written ends
// at once.
#include "commands/comparison.h"
#include "core/messages.h"
#include "recording_interface.h"
#include "test_folder.h"
#include "adjacency.h"
#include "test_trees.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using namespace qm;
using qmtest::Runs;
using test_trees::threeBrooms;

namespace {

struct StopCase {
    const char* name;
    Runs pattern, target;
    std::string countLine; // after the stopped line and the underscores
};

void PrintTo(const StopCase& c, std::ostream* out) { *out << c.name; }

class StoppedRun : public ::testing::TestWithParam<StopCase> {};

TEST_P(StoppedRun, EndsAtTheSubstitutionJustWrittenWithAWellFormedTail)
{
    const StopCase& c = GetParam();
    Workspace ws;
    RecordingInterface ui;
    const test_support::TestFolder folder;
    const std::string path = (folder / (std::string("stop-") + c.name + ".rep")).string();
    ws.reportPath = path;
    qmtest::putInSlot(ws, 1, c.pattern, "P");
    qmtest::putInSlot(ws, 2, c.target, "T");
    ComparisonRun run(ws, ui, ws.graph(1), ws.graph(2));
    std::int64_t written = 0;
    run.onSubstitution = [&](const ComparisonRun&) { ++written; };
    ui.stopWhen = [&] { return written >= 3; };
    ASSERT_TRUE(runComparison(run));
    EXPECT_TRUE(run.stopped);
    EXPECT_EQ(run.substitutionCount, 3);

    const auto lines = qmtest::reportLines(qmtest::readFile(path));
    ASSERT_GE(lines.size(), 7u);
    const std::vector<std::string> tail(lines.end() - 7, lines.end() - 4);
    EXPECT_EQ(tail, (std::vector<std::string>{std::string(text::stoppedByUser), std::string(text::countRule), c.countLine}));
    EXPECT_EQ(lines.back(), text::endOfSection);
    EXPECT_EQ(lines.end()[-8].rfind(" 3)  ", 0), 0u) << "the third substitution is the last one written";
}

const std::string generalCount = " 3 Substitutions found.";
const std::string specialCount = "   3 Substitutions found.";

INSTANTIATE_TEST_SUITE_P(
    Solutions, StoppedRun,
    ::testing::Values(StopCase{"GeneralMethod", threeBrooms(), threeBrooms(), generalCount},
                      StopCase{"PointPattern", qmtest::chainRuns(1), threeBrooms(), specialCount},
                      StopCase{"ChainIntoChain", qmtest::chainRuns(2), qmtest::chainRuns(9), specialCount},
                      StopCase{"ChainIntoStar", qmtest::chainRuns(3), qmtest::starRuns(6, 1), specialCount},
                      StopCase{"ChainIntoTree", qmtest::chainRuns(3), threeBrooms(), specialCount},
                      StopCase{"StarIntoStar", qmtest::starRuns(4, 1), qmtest::starRuns(7, 3), specialCount},
                      StopCase{"StarIntoTree", qmtest::starRuns(4, 1), threeBrooms(), specialCount}),
    [](const auto& info) { return std::string(info.param.name); });

// A full disk: every line of the run is lost, so it ends soon instead of
// searching to the end: once the writer's thread finds the first write
// failed, which is at most its buffer of lines later. Either pair would
// write millions of lines.
TEST(UnwritableReport, EndsTheRunSoon)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no device that refuses writes";
    std::vector<std::pair<int, int>> edges{{1, 2}, {1, 3}, {1, 4}};
    for (int child = 2, next = 5; child <= 4; ++child)
        for (int leaf = 0; leaf < 6; ++leaf)
            edges.emplace_back(child, next++);
    const Runs wideBroom = qmtest::runsFromEdges(22, edges);
    const struct {
        const char* name;
        Runs pattern, target;
        std::size_t shortestLine;
    } cases[] = {{"general", threeBrooms(), wideBroom, 40}, {"point", qmtest::chainRuns(1), qmtest::chainRuns(3'000'000), 12}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        RecordingInterface ui;
        ws.reportPath = "/dev/full";
        qmtest::putInSlot(ws, 1, c.pattern, "P");
        qmtest::putInSlot(ws, 2, c.target, "T");
        ComparisonRun run(ws, ui, ws.graph(1), ws.graph(2));
        ASSERT_TRUE(runComparison(run));
        EXPECT_TRUE(run.report.writeFailed());
        EXPECT_TRUE(run.ended);
        EXPECT_FALSE(run.stopped) << "nobody asked it to stop";
        EXPECT_LE(run.substitutionCount, static_cast<std::int64_t>(LineWriter::capacity / c.shortestLine) + 20);
    }
}


// Stop is honoured wherever the run is: before the first target root
// (while its tables are built), and inside one root's search that writes
// nothing for a very long time (the pattern's three hubs of eight leaves
// into a target whose third hub has seven, with no room for the fit table,
// so the search tries every placement of the first sixteen leaves).
TEST(StoppedRun, EndsWhileTheTablesAreBuiltAndInsideALongSearch)
{
    struct Case {
        const char* name;
        Runs pattern, target;
        std::size_t fitBytes;
        int asksBeforeStop;
    } cases[] = {
        {"FirstAsk", threeBrooms(), threeBrooms(), FitTable::Limits{}.bytes, 0},
        {"InsideTheSearch", test_trees::hang(8, 8, 8), test_trees::hang(8, 11, 7), 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Workspace ws;
        RecordingInterface ui;
        const test_support::TestFolder folder;
        const auto path = folder / (std::string("stop-") + c.name + ".rep");
        ws.reportPath = path.string();
        qmtest::putInSlot(ws, 1, c.pattern, "P");
        qmtest::putInSlot(ws, 2, c.target, "T");
        const Graph before = ws.graph(2);
        ComparisonRun run(ws, ui, ws.graph(1), ws.graph(2));
        run.fitLimits.bytes = c.fitBytes;
        int asked = 0;
        ui.stopWhen = [&] { return ++asked > c.asksBeforeStop; };
        ASSERT_TRUE(runComparison(run));
        EXPECT_TRUE(run.stopped);
        EXPECT_EQ(run.substitutionCount, 0);
        EXPECT_EQ(asked, c.asksBeforeStop + 1) << "asked again after the first yes";

        const auto lines = qmtest::reportLines(qmtest::readFile(path.string()));
        ASSERT_GE(lines.size(), 7u);
        const std::vector<std::string> tail(lines.end() - 7, lines.end() - 4);
        EXPECT_EQ(tail, (std::vector<std::string>{std::string(text::stoppedByUser), std::string(text::countRule),
                                                  generalCount.substr(0, 1) + "0 Substitutions found."}));
        if (c.asksBeforeStop == 0) {
            EXPECT_EQ(lines.end()[-8], text::generalSubstitutionsHeading) << "no target root tried";
            EXPECT_EQ(ws.graph(2).root, before.root);
            EXPECT_EQ(ws.graph(2).foEntries, before.foEntries);
            EXPECT_EQ(ws.graph(2).levels, before.levels);
        }
    }
}

} // namespace
