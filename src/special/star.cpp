#include "star.h"

#include "analysis/final_rooting.h"
#include "analysis/rooting.h"
#include "analysis/rooting_history.h"
#include "blocks.h"
#include "chain.h"
#include "core/messages.h"

#include <algorithm>
#include <optional>

namespace qm {

namespace {

std::size_t at(i32 index) { return static_cast<std::size_t>(index); }

struct LeafSearch {
    std::vector<i32> leaves; // the pattern's leaves, in increasing order
    std::vector<i32> leafCursor; // by position in `leaves`
};

LeafSearch leafSearch(i32 patternVertexCount, i32 patternCentre)
{
    LeafSearch search;
    search.leaves.reserve(at(std::max(patternVertexCount - 1, 0)));
    for (i32 k = 1; k <= patternVertexCount; ++k)
        if (k != patternCentre)
            search.leaves.push_back(k);
    search.leafCursor.assign(search.leaves.size(), 0);
    return search;
}

// Places the leaves one after the other on unflagged candidates, writing a
// substitution whenever the last leaf is placed. `nextLeafCandidate(cursor)`
// finds the first unflagged candidate after the cursor, moves the cursor onto
// it and returns the vertex, or returns 0 and leaves the cursor alone. The nesting of the
// placements is the depth into `leaves`; a leaf that runs out of candidates
// gets its cursor back to 0 before the previous leaf moves on.
template <class NextCandidate>
void placeLeaves(ComparisonRun& run, LeafSearch& search, NextCandidate nextLeafCandidate)
{
    if (search.leaves.empty())
        return;
    const std::size_t last = search.leaves.size() - 1;
    std::size_t depth = 0;
    for (;;) {
        const i32 k = search.leaves[depth];
        auto& mapped = run.mapping[at(k - 1)];
        if (mapped != 0) {
            run.targetUsed[at(mapped - 1)] = 0;
            mapped = 0;
        }
        const i32 c = nextLeafCandidate(search.leafCursor[depth]);
        if (c == 0) {
            search.leafCursor[depth] = 0;
            if (depth == 0)
                return;
            --depth;
            continue;
        }
        run.targetUsed[at(c - 1)] = 1;
        mapped = c;
        if (depth == last) {
            if (!run.recordSubstitution()) {
                // Stopped: give back what the placement holds.
                for (std::size_t k = 0; k <= depth; ++k) {
                    auto& image = run.mapping[at(search.leaves[k] - 1)];
                    run.targetUsed[at(image - 1)] = 0;
                    image = 0;
                    search.leafCursor[k] = 0;
                }
                return;
            }
        } else
            ++depth;
    }
}

// placeLeaves leaves every leaf unmapped, unflagged and with its cursor at 0,
// so between two centres only the centre's own flag needs clearing.
void placeCentre(ComparisonRun& run, i32 patternCentre, i32 targetCentre)
{
    run.targetUsed[at(targetCentre - 1)] = 1;
    run.mapping[at(patternCentre - 1)] = targetCentre;
}

} // namespace

void solveStarIntoChain(ComparisonRun& run)
{
    run.report.line(text::starToChain);
    run.report.line(text::starIntoChainNone);
}

void solveStarIntoStar(ComparisonRun& run)
{
    run.report.line(text::starToStar);
    run.report.line(text::starSubstitutionsHeading);
    const i32 patternCentre = starCentre(run.pattern);
    const i32 targetCentre = starCentre(run.target);
    run.substitutionCount = 0;
    const i32 p = run.pattern.vertexCount;
    const i32 t = run.target.vertexCount;

    LeafSearch search;
    allocateOrSay({text::noMemory, text::errorCaption}, [&] {
        run.mapping.assign(at(p), 0);
        run.targetUsed.assign(at(t), 0);
        search = leafSearch(p, patternCentre);
    });
    placeCentre(run, patternCentre, targetCentre);
    // Candidates: every unflagged target vertex, by number.
    const auto nextLeafCandidate = [&](i32& cursor) {
        for (i32 v = cursor + 1; v <= t; ++v)
            if (run.targetUsed[at(v - 1)] == 0)
                return cursor = v;
        return 0;
    };
    placeLeaves(run, search, nextLeafCandidate);

    writeCountBlock(run);
    release(run.mapping);
    release(run.targetUsed);
}

void solveStarIntoTree(ComparisonRun& run)
{
    run.report.line(text::starToTree);
    run.report.line(text::starSubstitutionsHeading);
    Graph& target = run.target;
    const i32 patternCentre = starCentre(run.pattern);
    const i32 p = run.pattern.vertexCount;
    const i32 t = target.vertexCount;
    run.mapping.assign(at(p), 0);
    run.targetUsed.assign(at(t), 0);
    LeafSearch search = leafSearch(p, patternCentre);
    run.substitutionCount = 0;

    if (target.root < 1 || target.root > target.listsRead())
        rootTree(target, 1);
    // The centre candidates are rooted in turn; the history tells the runs.
    if (anyVertexOfDegree(target, p - 1)) {
        releaseLevels(target); // the first rooting drops them
        std::optional<RootingHistory> history = RootingHistory::make(target, [&run] { return run.stopRequested(); });
        std::vector<i32> children; // of the centre candidate, in run order
        i32 lastRoot = 0;
        for (i32 r = 1; history && r <= t && !run.stopRequested(); ++r) {
            if (target.vertex(r).degree >= p - 1) {
                history->children(r, 0, children);
                placeCentre(run, patternCentre, r);
                // Candidates: the unflagged children of r, by position in its run.
                const auto nextLeafCandidate = [&](i32& cursor) {
                    for (auto position = at(cursor) + 1; position <= children.size(); ++position) {
                        const i32 v = children[position - 1];
                        if (run.targetUsed[at(v - 1)] == 0) {
                            cursor = static_cast<i32>(position);
                            return v;
                        }
                    }
                    return 0;
                };
                placeLeaves(run, search, nextLeafCandidate);
                run.targetUsed[at(r - 1)] = 0;
                history->recordRooting(r);
                lastRoot = r;
            }
            if (run.onTargetRoot)
                run.onTargetRoot(r, t);
        }
        history.reset();
        run.settleTargetLater([&target, lastRoot, p] {
            rootAfterRootings(target, lastRoot, p - 1);
            buildLevels(target);
        });
    }

    writeCountBlock(run);
    release(run.mapping);
    release(run.targetUsed);
}

} // namespace qm
