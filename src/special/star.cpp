#include "star.h"

#include "analysis/rooting.h"
#include "analysis/rooting_history.h"
#include "blocks.h"
#include "chain.h"
#include "core/messages.h"
#include "search/rootings_up_to.h"

#include <algorithm>
#include <optional>

namespace qm {

namespace {

std::size_t at(i32 index) { return static_cast<std::size_t>(index); }

// One worker's placement of the pattern's leaves: the images, the target
// vertices taken, and per leaf how far through its candidates it is.
struct Placement {
    std::vector<i32> mapping;
    std::vector<std::uint8_t> targetUsed;
    std::vector<i32> leaves;     // the pattern's leaves, in increasing order
    std::vector<i32> leafCursor; // by position in `leaves`
};

Placement placement(i32 patternVertexCount, i32 targetVertexCount, i32 patternCentre)
{
    Placement made;
    made.mapping.assign(at(patternVertexCount), 0);
    made.targetUsed.assign(at(targetVertexCount), 0);
    made.leaves.reserve(at(std::max(patternVertexCount - 1, 0)));
    for (i32 k = 1; k <= patternVertexCount; ++k)
        if (k != patternCentre)
            made.leaves.push_back(k);
    made.leafCursor.assign(made.leaves.size(), 0);
    return made;
}

void take(Placement& s, i32 leaf, i32 vertex)
{
    s.targetUsed[at(vertex - 1)] = 1;
    s.mapping[at(leaf - 1)] = vertex;
}

void giveBack(Placement& s, i32 leaf)
{
    i32& mapped = s.mapping[at(leaf - 1)];
    if (mapped != 0) {
        s.targetUsed[at(mapped - 1)] = 0;
        mapped = 0;
    }
}

// Places the leaves from position `from` on, one after the other, on
// unflagged candidates, handing on a substitution whenever the last leaf is
// placed (the leaves before `from` are placed already).
// `nextLeafCandidate(cursor)` finds the first unflagged candidate after the
// cursor, moves the cursor onto it and returns the vertex, or returns 0 and
// leaves the cursor alone. The nesting of the placements is the depth into
// `leaves`; a leaf that runs out of candidates gets its cursor back to 0
// before the previous leaf moves on. Leaves every leaf from `from` on
// unplaced, with its cursor at 0. False once the run is to end.
template <class NextCandidate>
bool placeLeaves(Placement& s, std::size_t from, NextCandidate nextLeafCandidate, FoundWriter& out)
{
    if (s.leaves.empty())
        return true;
    if (from >= s.leaves.size())
        return out.found(s.mapping);
    const std::size_t last = s.leaves.size() - 1;
    std::size_t depth = from;
    for (;;) {
        const i32 k = s.leaves[depth];
        giveBack(s, k);
        const i32 c = nextLeafCandidate(s.leafCursor[depth]);
        if (c == 0) {
            s.leafCursor[depth] = 0;
            if (depth == from)
                return true;
            --depth;
            continue;
        }
        take(s, k, c);
        if (depth < last) {
            ++depth;
            continue;
        }
        if (!out.found(s.mapping)) {
            for (std::size_t placed = from; placed <= depth; ++placed) {
                giveBack(s, s.leaves[placed]);
                s.leafCursor[placed] = 0;
            }
            return false;
        }
    }
}

} // namespace

SolutionEnd solveStarIntoChain(const SolutionRun& run)
{
    run.sink.line(text::starToChain);
    run.sink.line(text::starIntoChainNone);
    return {};
}

SolutionEnd solveStarIntoStar(const SolutionRun& run)
{
    run.sink.line(text::starToStar);
    run.sink.line(text::starSubstitutionsHeading);
    const i32 patternCentre = starCentre(run.pattern);
    const i32 targetCentre = starCentre(run.target);
    const i32 p = run.pattern.vertexCount;
    const i32 t = run.target.vertexCount;

    const std::function<Placement()> make = [&] {
        Placement made;
        allocateOrSay({text::noMemory, text::errorCaption}, [&] { made = placement(p, t, patternCentre); });
        take(made, patternCentre, targetCentre);
        return made;
    };
    // Unit v: the first leaf on v, every placement of the others after it.
    // Candidates: every unflagged target vertex, by number.
    const std::function<bool(Placement&, i32, FoundWriter&)> from = [&](Placement& s, i32 v, FoundWriter& out) {
        if (s.leaves.empty() || s.targetUsed[at(v - 1)] != 0)
            return out.going();
        take(s, s.leaves.front(), v);
        const bool going = placeLeaves(
            s, 1,
            [&](i32& cursor) {
                for (i32 w = cursor + 1; w <= t; ++w)
                    if (s.targetUsed[at(w - 1)] == 0)
                        return cursor = w;
                return 0;
            },
            out);
        giveBack(s, s.leaves.front());
        return going;
    };
    const SolutionEnd end = endOf(eachUnit(run, t, 16, make, from));
    writeCountBlock(run, end);
    return end;
}

SolutionEnd solveStarIntoTree(const SolutionRun& run)
{
    run.sink.line(text::starToTree);
    run.sink.line(text::starSubstitutionsHeading);
    Graph& target = run.target;
    const i32 patternCentre = starCentre(run.pattern);
    const i32 p = run.pattern.vertexCount;
    const i32 t = target.vertexCount;

    if (target.root < 1 || target.root > target.listsRead())
        rootTree(target, 1);
    SolutionEnd end;
    // The centre candidates are rooted in turn; the history tells the runs.
    if (anyVertexOfDegree(target, p - 1)) {
        releaseLevels(target); // the first rooting drops them
        const std::optional<RootingHistory> history = RootingHistory::make(target, run.stop);
        struct Centres {
            Placement placed;
            RootingsUpTo rootings;
            std::vector<i32> children; // of the centre candidate, in run order
        };
        const std::function<Centres()> make = [&] {
            return Centres{placement(p, t, patternCentre), RootingsUpTo(*history, target, p - 1), {}};
        };
        const std::function<bool(Centres&, i32, FoundWriter&)> centredAt = [&](Centres& w, i32 r, FoundWriter& out) {
            const RootingHistory& rooted = w.rootings.before(r);
            const bool candidate = target.vertex(r).degree >= p - 1;
            if (candidate) {
                rooted.children(r, 0, w.children);
                take(w.placed, patternCentre, r);
                // Candidates: the unflagged children of r, by position in its run.
                const bool going = placeLeaves(
                    w.placed, 0,
                    [&](i32& cursor) {
                        for (auto position = static_cast<std::size_t>(cursor) + 1; position <= w.children.size();
                             ++position) {
                            const i32 v = w.children[position - 1];
                            if (w.placed.targetUsed[static_cast<std::size_t>(v - 1)] == 0) {
                                cursor = static_cast<i32>(position);
                                return v;
                            }
                        }
                        return 0;
                    },
                    out);
                giveBack(w.placed, patternCentre);
                if (!going)
                    return false;
            }
            out.tried(r, candidate, candidate);
            return out.going();
        };
        if (history) {
            const FoundSoFar found = eachUnit(run, t, 256, make, centredAt);
            end = endOf(found);
            end.left.lastRoot = found.lastCandidate;
        } else {
            end.stopped = true;
        }
        end.left.minDegree = p - 1;
        end.left.lastLevelledRoot = end.left.lastRoot;
        end.left.levelsAgain = true;
    }
    writeCountBlock(run, end);
    return end;
}

} // namespace qm
