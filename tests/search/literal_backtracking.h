#pragma once
// The backtracking compare as the rules state it, for the tests' literal
// method: leaves chosen from their candidate lists level by level, every
// branch the tests allow entered, whether it leads anywhere or not.
#include "core/user_interface.h"
#include "core/workspace.h"
#include "report/report.h"
#include "search/parent_jars.h"
#include "search/rooted_ball.h"

#include <cstdint>
#include <functional>
#include <vector>

namespace qm {

// The literal method's run: one state shared by its steps, as the rules
// describe it.
struct LiteralRun {
    LiteralRun(Workspace& ws, UserInterface& userInterface, ReportWriter& reportWriter, Graph& patternGraph,
               Graph& targetGraph)
        : workspace(ws), ui(userInterface), report(reportWriter), pattern(patternGraph), target(targetGraph)
    {
    }

    Workspace& workspace;
    UserInterface& ui;
    ReportWriter& report;
    Graph& pattern;
    Graph& target;

    i32 patternRoot = 0;
    i32 maxPatternDegree = 0;
    i32 patternHeight = 0;
    i32 targetRoot = 0;
    std::int64_t substitutionCount = 0;

    // Pattern vertex k is mapped to target vertex mapping[k-1]; 0 = none.
    std::vector<i32> mapping;
    std::vector<std::uint8_t> targetUsed; // by target vertex, index v-1
    std::vector<i32> chosenIndex;          // by pattern vertex
    std::vector<i32> linkCursor;           // by pattern vertex
    std::vector<i32> listedAt;             // scratch of the list build

    RootedBall patternBall;
    RootedBall targetBall;
    ParentJars patternJars;
    ParentJars targetJars;
    JarsLookup jarsLookup = JarsLookup::Automatic;

    std::function<void(i32 targetRoot, i32 targetVertexCount)> onTargetRoot;

    // Counts and writes the substitution for `mapping`.
    void recordSubstitution()
    {
        ++substitutionCount;
        report.writeSubstitution(substitutionCount, mapping, target.vertexCount);
    }
    void stepProgress(i64 steps) { ui.stepProgress(static_cast<int>(std::min<i64>(steps, i64{1} << 30))); }
};

// Enumerates, for the target's current root, every substitution of the
// pattern sending patternRoot there, from `level` (the deepest pattern level,
// patternHeight - 1) up to the root, and records each. Leaves are chosen
// from their candidate lists; internal vertices take the target parent of
// their first child's image. A combination is written only when it is an
// embedding: images distinct, every child's image a child of its parent's
// image. Needs the pattern's levels, levelLeaves and lists, both tables, and
// mapping/targetUsed/chosenIndex/linkCursor sized and cleared by the run.
// Iterative, and allocates nothing.
void searchLevel(LiteralRun& run, i32 level);

// The target's table over run.targetBall, the lists and the search for the
// accepted root it holds, with the status texts and progress steps of the
// run (the ball is announced already).
void searchBuiltBall(LiteralRun& run);

} // namespace qm
