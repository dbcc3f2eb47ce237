#pragma once
#include "core/messages.h"
#include "search/run_state.h"

namespace qm {

// The steps of the general method that do not depend on how the target is
// rooted: the pattern's table once per run, then, for each accepted target
// root, the target's table, the lists and the search.

// Writes " Root of Graph 1: ", builds the pattern's ball and table (status
// and progress as for a table build) and sizes the search arrays.
void preparePattern(ComparisonRun& run);

// Writes " Root of Graph 2: " and the target root, and starts the target's
// table in the status and progress bar.
void announceTargetRoot(ComparisonRun& run);

// An accepted target root as the run shows it, with the tables' work done
// elsewhere: the " Root of Graph 2: " line, the status texts and progress
// steps of the table (`tableSteps`: the target vertices on levels 1 ..
// patternHeight) and of the lists, then `search` under "Comparing trees...".
template <class Search>
void searchAcceptedRoot(ComparisonRun& run, i64 tableSteps, Search&& search);

// The progress steps of building the lists: the pattern's vertices on
// levels 1 .. patternHeight-1.
i64 listSteps(const ComparisonRun& run);

template <class Search>
void searchAcceptedRoot(ComparisonRun& run, i64 tableSteps, Search&& search)
{
    announceTargetRoot(run);
    run.stepProgress(tableSteps);
    run.ui.setProgressPosition(0);
    run.ui.setStatus(text::ready);
    run.ui.setStatus(text::preparingLists);
    run.stepProgress(listSteps(run));
    run.ui.setProgressPosition(0);
    run.ui.setStatus(text::ready);
    run.ui.setStatus(text::comparing);
    search();
    run.ui.setStatus(text::ready);
}

} // namespace qm
