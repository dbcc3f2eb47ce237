// The search runs on several threads and the report's lines go to the file
// in batches: a run stopped, cut off by a failed write or out of memory (as
// a line is written, or on a search thread as it finds one) at its first, a
// middle or its last substitution still leaves the file a prefix of whole
// lines of the run's section, with the tail each ending writes.
#include "commands/comparison.h"
#include "core/messages.h"
#include "front_end_run.h"
#include "recording_interface.h"
#include "adjacency.h"
#include "test_trees.h"

#include <gtest/gtest.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <new>
#include <string>
#include <vector>

using namespace qm;
using qmtest::Runs;
using test_trees::threeBrooms;

namespace {

const Clock::time_point fixedTime = Clock::from_time_t(1700000000);

enum class Ending { Stop, WriteFails, MemoryRunsOut, MemoryRunsOutWhileSearching };
enum class Where { First, Middle, Last };

struct HandOverCase {
    Ending ending;
    Where where;
};

std::string nameOf(const HandOverCase& c)
{
    const char* ending[] = {"Stop", "WriteFails", "MemoryRunsOut", "MemoryRunsOutWhileSearching"};
    const char* where[] = {"AtTheFirst", "InTheMiddle", "AtTheLast"};
    return std::string(ending[static_cast<int>(c.ending)]) + where[static_cast<int>(c.where)];
}

class HandOver : public ::testing::TestWithParam<HandOverCase> {
protected:
    std::filesystem::path folder = std::filesystem::path(::testing::TempDir()) / ("handover-" + nameOf(GetParam()));

    void SetUp() override
    {
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
    }
    void TearDown() override { std::filesystem::remove_all(folder); }

    // A run of three brooms into themselves (1296 substitutions, found by
    // three threads) into `report`, as `setup` says.
    struct Run {
        Workspace ws;
        RecordingInterface ui;
        bool completed = false;
        std::int64_t substitutions = 0;
        std::vector<std::vector<i32>> mappings;
    };
    void runInto(Run& r, const std::filesystem::path& report, qmtest::RunSetup setup = {})
    {
        r.ws.reportPath = report.string();
        qmtest::putInSlot(r.ws, 1, threeBrooms(), "P");
        qmtest::putInSlot(r.ws, 2, threeBrooms(), "T");
        setup.options.jobs = 3;
        setup.options.now = [] { return fixedTime; };
        setup.locale = std::locale::classic();
        const qmtest::RunResult run = qmtest::runComparison(r.ws, r.ui, 1, setup);
        r.completed = run.outcome.has_value();
        r.substitutions = run.substitutions();
    }
};

TEST_P(HandOver, LeavesWholeLinesAndTheRightTail)
{
    const HandOverCase c = GetParam();
    Run whole;
    qmtest::RunSetup keeping;
    keeping.onSubstitution = [&](std::int64_t, std::span<const i32> mapping) {
        whole.mappings.emplace_back(mapping.begin(), mapping.end());
    };
    runInto(whole, folder / "whole.rep", keeping);
    ASSERT_TRUE(whole.completed);
    const std::vector<std::string> all = qmtest::reportLines(qmtest::readFile((folder / "whole.rep").string()));
    const std::int64_t total = whole.substitutions;
    ASSERT_EQ(total, 1296);
    const std::int64_t k = c.where == Where::First ? 1 : c.where == Where::Middle ? total / 2 + 3 : total;
    // The line of substitution k, and what the section holds up to it.
    const std::string mark = " " + std::to_string(k) + ")  ";
    const auto atK = std::find_if(all.begin(), all.end(), [&](const std::string& l) { return l.rfind(mark, 0) == 0; });
    ASSERT_NE(atK, all.end());
    const std::vector<std::string> upToK(all.begin(), atK + 1);

    const auto report = folder / "cut.rep";
    std::vector<std::string> expected;
    if (c.ending == Ending::Stop) {
        Run stopped;
        qmtest::RunSetup setup;
        setup.stopAfter = k;
        runInto(stopped, report, setup);
        EXPECT_TRUE(stopped.completed);
        expected = upToK;
        for (const auto& line : {std::string(text::stoppedByUser), std::string(text::countRule),
                                 " " + std::to_string(k) + " Substitutions found."})
            expected.push_back(line);
        // The times and the end, as the whole run wrote them.
        expected.insert(expected.end(), all.end() - 4, all.end());
    } else if (c.ending == Ending::MemoryRunsOut || c.ending == Ending::MemoryRunsOutWhileSearching) {
        Run starved;
        qmtest::RunSetup setup;
        if (c.ending == Ending::MemoryRunsOut) {
            setup.onSubstitution = [&](std::int64_t number, std::span<const i32>) {
                if (number == k)
                    throw std::bad_alloc();
            };
            expected = upToK;
        } else {
            // The thread that finds substitution k runs out: every line
            // before it is written, that one and none after it.
            const std::vector<i32>& kth = whole.mappings[static_cast<std::size_t>(k - 1)];
            setup.whileSearching = [&](std::span<const i32> mapping) {
                if (std::equal(mapping.begin(), mapping.end(), kth.begin(), kth.end()))
                    throw std::bad_alloc();
            };
            expected.assign(all.begin(), atK);
            // A block header before k belongs to k.
            if (k % 10 == 1)
                expected.resize(expected.size() - 3);
        }
        runInto(starved, report, setup);
        EXPECT_FALSE(starved.completed);
        ASSERT_EQ(starved.ui.messages.size(), 1u);
        EXPECT_EQ(starved.ui.messages[0].text, text::noMemory);
    } else {
        // The file may grow to the middle of line k: the run is cut off
        // there, in a child process, and line k taken back.
        std::size_t before = 0;
        for (auto line = all.begin(); line != atK; ++line)
            before += line->size() + 2;
        const auto limitedRun = [&] {
            std::signal(SIGXFSZ, SIG_IGN);
            const rlimit limit{before + 5, before + 5};
            setrlimit(RLIMIT_FSIZE, &limit);
            Run cut;
            runInto(cut, report);
            std::_Exit(cut.completed ? 0 : 1);
        };
        EXPECT_EXIT(limitedRun(), ::testing::ExitedWithCode(0), "");
        expected.assign(all.begin(), atK);
    }
    EXPECT_EQ(qmtest::reportLines(qmtest::readFile(report.string())), expected);
}

std::vector<HandOverCase> handOverCases()
{
    std::vector<HandOverCase> cases;
    for (Ending ending : {Ending::Stop, Ending::WriteFails, Ending::MemoryRunsOut, Ending::MemoryRunsOutWhileSearching})
        for (Where where : {Where::First, Where::Middle, Where::Last})
            cases.push_back({ending, where});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Endings, HandOver, ::testing::ValuesIn(handOverCases()),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
