// A run stopped by the user ends at the substitution it has just written,
// whatever the solution, and closes its section as a finished one with the
// stopped line before the count; a run whose report cannot be written ends
// at once.
#include "commands/comparison.h"
#include "core/messages.h"
#include "front_end_run.h"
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
    qmtest::RunSetup setup;
    setup.stopAfter = 3;
    setup.options.jobs = 2;
    const qmtest::RunResult run = qmtest::runComparison(ws, ui, 1, setup);
    ASSERT_TRUE(run.outcome);
    EXPECT_TRUE(run.stopped());
    EXPECT_EQ(run.substitutions(), 3);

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
// searching to the end: once the first batch of lines fails to be written,
// which is at most the next batch later. Either pair would write millions
// of lines.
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
        qmtest::RunSetup setup;
        setup.options.jobs = 2;
        const qmtest::RunResult run = qmtest::runComparison(ws, ui, 1, setup);
        ASSERT_TRUE(run.outcome);
        EXPECT_TRUE(run.writeFailed);
        EXPECT_EQ(run.outcome->end, RunEnd::SinkFailed) << "nobody asked it to stop";
        EXPECT_LE(run.substitutions(), static_cast<std::int64_t>(2 * ReportWriter::batchBytes / c.shortestLine) + 20);
    }
}


// A stop is honoured wherever the run is: before the first target root
// (asked before the run, so while its tables are built), and inside one
// root's search that writes nothing for a very long time (the pattern's
// three hubs of eight leaves into a target whose third hub has seven, with
// no room for the fit table, so the search tries every placement of the
// first sixteen leaves): asked once the root's search has begun.
class StopOnceSearching final : public RunObserver {
public:
    explicit StopOnceSearching(std::stop_source& stop) : stop_(stop) {}
    void targetRootAccepted(i32, i32, i64, i64) override { stop_.request_stop(); }

private:
    std::stop_source& stop_;
};

TEST(StoppedRun, EndsWhileTheTablesAreBuiltAndInsideALongSearch)
{
    struct Case {
        const char* name;
        Runs pattern, target;
        std::size_t fitBytes;
        bool beforeTheRun;
    } cases[] = {
        {"BeforeTheRun", threeBrooms(), threeBrooms(), FitTable::Limits{}.bytes, true},
        {"InsideTheSearch", test_trees::hang(8, 8, 8), test_trees::hang(8, 11, 7), 0, false},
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
        qmtest::RunSetup setup;
        setup.options.fitLimits.bytes = c.fitBytes;
        setup.options.jobs = 2;
        std::stop_source stop;
        setup.options.stop = stop.get_token();
        StopOnceSearching stopping(stop);
        if (c.beforeTheRun)
            stop.request_stop();
        else
            setup.options.observers.push_back(&stopping);
        const qmtest::RunResult run = qmtest::runComparison(ws, ui, 1, setup);
        ASSERT_TRUE(run.outcome);
        EXPECT_TRUE(run.stopped());
        EXPECT_EQ(run.substitutions(), 0);

        const auto lines = qmtest::reportLines(qmtest::readFile(path.string()));
        ASSERT_GE(lines.size(), 7u);
        const std::vector<std::string> tail(lines.end() - 7, lines.end() - 4);
        EXPECT_EQ(tail, (std::vector<std::string>{std::string(text::stoppedByUser), std::string(text::countRule),
                                                  generalCount.substr(0, 1) + "0 Substitutions found."}));
        if (c.beforeTheRun) {
            EXPECT_EQ(lines.end()[-8], text::generalSubstitutionsHeading) << "no target root tried";
            EXPECT_EQ(ws.graph(2).root, before.root);
            EXPECT_EQ(ws.graph(2).foEntries, before.foEntries);
            EXPECT_EQ(ws.graph(2).levels, before.levels);
        }
    }
}

} // namespace
