#pragma once
#include "core/graph.h"
#include "core/user_interface.h"
#include "core/workspace.h"
#include "counting/fit_table.h"
#include "report/report.h"
#include "search/parent_jars.h"
#include "search/rooted_ball.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <locale>
#include <vector>

namespace qm {

using Clock = std::chrono::system_clock;

// The state of one comparison run, shared by the general method, the
// special-shape solutions and the report writer. The run does not own the
// two graphs (they are the workspace's slots); it re-roots them and leaves
// them rooted where its last step put them.
struct ComparisonRun {
    ComparisonRun(Workspace& ws, UserInterface& userInterface, Graph& patternGraph, Graph& targetGraph)
        : workspace(ws), ui(userInterface), pattern(patternGraph), target(targetGraph)
    {
    }

    Workspace& workspace;
    UserInterface& ui;
    Graph& pattern;
    Graph& target;

    i32 patternRoot = 0;
    i32 maxPatternDegree = 0;
    i32 patternHeight = 0;
    i32 targetRoot = 0;
    // 64-bit: a small pattern in a big tree can have billions of substitutions.
    std::int64_t substitutionCount = 0;
    // Set once the user asked the run to stop; every enumeration then ends
    // at the substitution it has just written.
    bool stopped = false;
    // Set once the run is to end early: stopped, or its report can no longer
    // be written (a full disk; going on would only lose more lines).
    bool ended = false;

    // Pattern vertex k is mapped to target vertex mapping[k-1]; 0 = none.
    std::vector<i32> mapping;
    std::vector<std::uint8_t> targetUsed; // by target vertex, index v-1
    std::vector<i32> chosenIndex;          // by pattern vertex
    std::vector<i32> linkCursor;           // by pattern vertex
    std::vector<i32> listedAt;             // scratch of the list build, by target local number

    // Both trees as the search sees them: the pattern whole under
    // patternRoot, the target under targetRoot down to the pattern's depth.
    RootedBall patternBall;
    RootedBall targetBall;
    ParentJars patternJars;
    ParentJars targetJars;
    // How both tables answer; benchmarks compare the choices.
    JarsLookup jarsLookup = JarsLookup::Automatic;
    // The memory the fit table may take; tests shrink it to see the search
    // work with the kinds it had to leave out.
    FitTable::Limits fitLimits;

    ReportWriter report;

    // Where the date-times come from and how they are written; tests fix both.
    std::function<Clock::time_point()> now = [] { return Clock::now(); };
    std::locale locale = userLocale();

    // Whether the graphs are left as the run's rootings leave them (the
    // target's runs, root and levels; the pattern's candidate lists). A
    // one-shot batch run drops its workspace with the run and skips it.
    bool keepFinalState = true;
    // Leaving the target so, deferred until the section is closed: a stopped
    // run's report is whole at once, before a million vertices are walked.
    std::function<void()> settleAfterSection;

    // Optional observers, for the batch command's progress line and tests.
    std::function<void(const ComparisonRun&)> onSubstitution;
    std::function<void(i32 targetRoot, i32 targetVertexCount)> onTargetRoot;

    // Increments substitutionCount and writes the substitution for `mapping`.
    // Returns false once the run is to end (see `ended`).
    bool recordSubstitution();
    // True when the run is to end now (see `ended`); checked between
    // substitutions and between target roots.
    bool stopRequested();
    // Advances the progress bar by the items of one whole build at once: a
    // million roots must not cost a million repaints per root.
    void stepProgress(i64 steps);
    // Keeps `settle` for after the section, or drops it (keepFinalState).
    void settleTargetLater(std::function<void()> settle);
    // Runs what settleTargetLater kept, once.
    void settleTarget();
};

} // namespace qm
