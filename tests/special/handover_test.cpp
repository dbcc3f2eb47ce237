// The report's lines go to the file on a thread of their own: a run stopped,
// cut off by a failed write or out of memory at its first, a middle or its
// last substitution still leaves the file a prefix of whole lines of the
// run's section, with the tail each ending writes.
#include "commands/comparison.h"
#include "core/messages.h"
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

enum class Ending { Stop, WriteFails, MemoryRunsOut };
enum class Where { First, Middle, Last };

struct HandOverCase {
    Ending ending;
    Where where;
};

std::string nameOf(const HandOverCase& c)
{
    const char* ending[] = {"Stop", "WriteFails", "MemoryRunsOut"};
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

    // A run of three brooms into themselves (1296 substitutions, enough lines
    // to fill the writer's buffer a few times) into `report`; `observe` sees
    // every substitution as it is written.
    struct Run {
        Workspace ws;
        RecordingInterface ui;
        bool completed = false;
        std::int64_t substitutions = 0;
    };
    void runInto(Run& r, const std::filesystem::path& report, std::function<void(const ComparisonRun&)> observe = {})
    {
        r.ws.reportPath = report.string();
        qmtest::putInSlot(r.ws, 1, threeBrooms(), "P");
        qmtest::putInSlot(r.ws, 2, threeBrooms(), "T");
        ComparisonRun run(r.ws, r.ui, r.ws.graph(1), r.ws.graph(2));
        run.now = [] { return fixedTime; };
        run.locale = std::locale::classic();
        run.onSubstitution = std::move(observe);
        r.completed = runComparison(run);
        r.substitutions = run.substitutionCount;
    }
};

TEST_P(HandOver, LeavesWholeLinesAndTheRightTail)
{
    const HandOverCase c = GetParam();
    Run whole;
    runInto(whole, folder / "whole.rep");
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
        std::int64_t written = 0;
        stopped.ui.stopWhen = [&] { return written >= k; };
        runInto(stopped, report, [&](const ComparisonRun&) { ++written; });
        EXPECT_TRUE(stopped.completed);
        expected = upToK;
        for (const auto& line : {std::string(text::stoppedByUser), std::string(text::countRule),
                                 " " + std::to_string(k) + " Substitutions found."})
            expected.push_back(line);
        // The times and the end, as the whole run wrote them.
        expected.insert(expected.end(), all.end() - 4, all.end());
    } else if (c.ending == Ending::MemoryRunsOut) {
        Run starved;
        runInto(starved, report, [&](const ComparisonRun& run) {
            if (run.substitutionCount == k)
                throw std::bad_alloc();
        });
        EXPECT_FALSE(starved.completed);
        ASSERT_EQ(starved.ui.messages.size(), 1u);
        EXPECT_EQ(starved.ui.messages[0].text, text::noMemory);
        expected = upToK;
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
    for (Ending ending : {Ending::Stop, Ending::WriteFails, Ending::MemoryRunsOut})
        for (Where where : {Where::First, Where::Middle, Where::Last})
            cases.push_back({ending, where});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(Endings, HandOver, ::testing::ValuesIn(handOverCases()),
                         [](const auto& info) { return nameOf(info.param); });

} // namespace
