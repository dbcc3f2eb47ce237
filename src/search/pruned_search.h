#pragma once
#include "analysis/rooting_history.h"
#include "core/bit_rows.h"
#include "counting/fit_table.h"
#include "counting/pattern_kinds.h"
#include "search/found.h"

#include <vector>

namespace qm {

// The general method's enumeration for one target root, without dead
// branches. The pattern's vertices are fixed one at a time in the order the
// backtracking's nested loops give them: for each leaf of the deepest level
// first (each level in levelLeaves order), its ancestors not yet fixed, top
// down, then the leaf. Each goes to a child of its parent's image, in the
// target's child order at this root, so the substitutions come in the order
// of the leaves' images in the target's rows, exactly as the backtracking
// writes them. A child is taken only where its own subtree fits (the fit
// table) and where its parent's other children still can be placed among the
// parent's image's remaining children (a small matching, when the counts do
// not settle it), so every choice leads to at least one substitution: the
// work is the substitutions written times the pattern's size, not the
// branches that write nothing. Where the table had to assume a fit (kinds
// past its budgets of memory and work) a branch may still die; the result is the same.
//
// Each worker has one of its own: its images and marks, its scratch and its
// view of the rootings; the pattern, the kinds and the table it only reads.
class PrunedSearch {
public:
    // The pattern must be rooted at patternRoot with its levels built; the
    // target rooted as the table and the history were built from, its runs
    // unchanged since.
    PrunedSearch(const Graph& pattern, i32 patternRoot, i32 patternHeight, i32 targetSize, const PatternKinds& kinds,
                 const FitTable& fits, const RootingHistory& history);

    // Hands every substitution that sends the pattern root to r to `out`,
    // with the child orders the history gives at r (recorded up to r).
    // Returns false once the run is to end.
    bool searchRoot(i32 r, FoundWriter& out);

private:
    struct Step {
        i32 vertex;    // the pattern vertex this step fixes
        i32 parent;    // its parent in the pattern
        i32 kindSlot;  // its kind's place among the parent's child kinds
    };
    struct Parent {
        i32 kind;                  // the pattern vertex's kind
        i32 firstSlot = 0;         // its child kinds are slots firstSlot ..
        i32 slotCount = 0;
        std::vector<i32> assigned; // images of the children fixed so far
    };

    static std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }
    // Fixes pattern vertex v on target vertex t (its parent's image given).
    void fix(i32 v, i32 t, i32 from);
    void unfix(const Step& step);
    // The children of v's image, child kind by child kind, that take them.
    void listCandidates(i32 v, i32 t, i32 from);
    // Whether the other unfixed children of step.parent can still all go
    // to distinct remaining children of its image once step.vertex takes w.
    bool othersStillFit(const Step& step, i32 w);
    // Whether the kinds in rare_, need_ of each, can all go to distinct
    // places among their choices_ (a matching by augmenting paths).
    bool rareKindsFit();
    bool stopNow(FoundWriter& out);

    const i32 patternRoot_;
    const PatternKinds& kinds_;
    const FitTable& fits_;
    const RootingHistory& history_;
    // Pattern vertex k is on mapping_[k-1]; a target vertex taken is marked
    // (a bit each: every worker has a row of its own).
    std::vector<i32> mapping_;
    BitRow targetUsed_;
    std::vector<Step> steps_;
    std::vector<Parent> parents_;          // by pattern vertex (index v - 1)
    std::vector<i32> slotKind_;            // by slot: the child kind
    std::vector<std::vector<i32>> lists_;  // by slot: candidates in child order
    std::vector<i32> free_;                // by slot: children of that kind not fixed yet
    std::vector<std::size_t> cursor_;      // by step
    std::vector<i32> nodes_;               // scratch of listCandidates
    // Scratch of othersStillFit.
    std::vector<i32> need_, avail_, rare_, choices_, choiceStart_, owner_, seen_;
    unsigned polls_ = 0;
};

} // namespace qm
