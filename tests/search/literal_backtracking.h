#pragma once
// The backtracking compare as the rules state it, for the tests' literal
// method: leaves chosen from their candidate lists level by level, every
// branch the tests allow entered, whether it leads anywhere or not.
#include "search/run_state.h"

namespace qm {

// Enumerates, for the target's current root, every substitution of the
// pattern sending patternRoot there, from `level` (the deepest pattern level,
// patternHeight - 1) up to the root, and records each (recordSubstitution). Leaves are chosen from their
// candidate lists; internal vertices take the target parent of their first
// child's image. A combination is written only when it is an embedding:
// images distinct, every child's image a child of its parent's image.
// Needs the pattern's levels, levelLeaves and lists, both tables, and
// mapping/targetUsed/chosenIndex/linkCursor sized and cleared by the run.
// Iterative, and allocates nothing.
void searchLevel(ComparisonRun& run, i32 level);

// The target's table over run.targetBall, the lists and the search for the
// accepted root it holds, with the status texts and progress steps of the
// run (the ball is announced already).
void searchBuiltBall(ComparisonRun& run);

} // namespace qm
