#include "literal_backtracking.h"

#include "core/messages.h"
#include "search/substitution_lists.h"

#include <algorithm>

namespace qm {

namespace {

std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }

// An internal pattern vertex with what taking its image reads: the child
// whose image's parent it takes, and every child.
struct Internal {
    i32 vertex;
    i32 first;
    std::span<const i32> children;
};

struct Search {
    Search(LiteralRun& r, i32 deepestLevel) : run(r), pattern(r.pattern), deepest(deepestLevel)
    {
        // By level L: the internal vertices of level L - 1, in row order.
        internalsAbove.resize(static_cast<std::size_t>(std::max(deepest, 0)) + 1);
        for (i32 level = 1; level <= deepest; ++level)
            for (i32 u : row(level - 1))
                if (isInternal(u)) {
                    const auto entries = pattern.run(u);
                    internalsAbove[static_cast<std::size_t>(level)].push_back(
                        {u, entries.size() >= 2 ? entries[1] : entries[0], pattern.children(u)});
                }
    }

    LiteralRun& run;
    const Graph& pattern;
    const i32 deepest;
    std::vector<std::vector<Internal>> internalsAbove;

    std::span<const i32> leaves(i32 level) const { return pattern.levelLeaves[static_cast<std::size_t>(level)]; }
    std::span<const i32> row(i32 level) const { return pattern.levels[static_cast<std::size_t>(level)]; }
    const CandidateLists& lists(i32 level, std::size_t position) const
    {
        return pattern.leafLists[pattern.levelLeaves.rowStart(static_cast<std::size_t>(level)) + position];
    }
    i32& mapping(i32 v) { return run.mapping[at(v)]; }
    std::uint8_t& used(i32 t) { return run.targetUsed[at(t)]; }
    bool isInternal(i32 u) const { return u == pattern.root || pattern.vertex(u).degree != 1; }
    // The target parent of t under the current root (t is never the root here).
    i32 targetParent(i32 t) const { return run.targetBall.parentOf(t); }

    i32 nextCandidate(i32 level, std::size_t position);
    bool mapInternalVertices(i32 level);
    void unmapInternalVertices(i32 level);
    void unmapFirst(i32 level, std::size_t count);
    void searchLevel();
};

i32 Search::nextCandidate(i32 level, std::size_t position)
{
    const auto levelLeaves = leaves(level);
    const i32 v = levelLeaves[position];
    const CandidateLists& leaf = lists(level, position);
    const std::size_t list =
        position == 0 ? 0 : static_cast<std::size_t>(run.chosenIndex[at(levelLeaves[position - 1])] - 1);
    const auto links = leaf.linkList(list);
    i32& cursor = run.linkCursor[at(v)];
    for (auto k = static_cast<std::size_t>(cursor); k < links.size(); ++k) {
        const i32 entry = links[k];
        const i32 t = leaf.candidates[static_cast<std::size_t>(entry - 1)];
        if (used(t))
            continue;
        if (level != deepest) {
            bool fits = true;
            for (i32 w : row(level + 1))
                if (run.targetJars.at(mapping(w), t) != run.patternJars.at(v, w)) {
                    fits = false;
                    break;
                }
            if (!fits)
                continue;
        }
        cursor = static_cast<i32>(k + 1);
        run.chosenIndex[at(v)] = entry;
        return t;
    }
    return 0;
}

// Each internal vertex of the level above takes the target parent of its
// first child's image. An image already taken, or one that is not the parent
// of every child's image, would not be an embedding: the combination is
// refused and nothing stays mapped.
bool Search::mapInternalVertices(i32 level)
{
    const auto& internals = internalsAbove[static_cast<std::size_t>(level)];
    for (std::size_t k = 0; k < internals.size(); ++k) {
        const Internal& u = internals[k];
        const i32 image = targetParent(mapping(u.first));
        bool fits = !used(image);
        for (std::size_t c = 0; fits && c < u.children.size(); ++c)
            fits = targetParent(mapping(u.children[c])) == image;
        if (!fits) {
            unmapFirst(level, k);
            return false;
        }
        mapping(u.vertex) = image;
        used(image) = 1;
    }
    return true;
}

void Search::unmapFirst(i32 level, std::size_t count)
{
    const auto& internals = internalsAbove[static_cast<std::size_t>(level)];
    for (std::size_t k = 0; k < count; ++k) {
        i32& image = mapping(internals[k].vertex);
        used(image) = 0;
        image = 0;
    }
}

void Search::unmapInternalVertices(i32 level) { unmapFirst(level, internalsAbove[static_cast<std::size_t>(level)].size()); }

// The nesting of the search (a level, then each leaf of it in turn, then the
// level above) is fixed by the pattern, so the current level and leaf say
// where every enclosing loop stands: no stack beyond the search arrays.
void Search::searchLevel()
{
    if (deepest < 0)
        return;
    enum class Step { EnterLevel, NextImage, LeavesDone, LevelDone };
    i32 level = deepest;
    std::size_t position = 0;
    Step step = Step::EnterLevel;
    for (;;) {
        switch (step) {
        case Step::EnterLevel:
            if (level == 0) {
                run.recordSubstitution();
                step = Step::LevelDone;
            } else if (!leaves(level).empty()) {
                position = 0;
                step = Step::NextImage;
            } else if (mapInternalVertices(level)) {
                --level;
            } else {
                step = Step::LevelDone;
            }
            break;

        case Step::NextImage: {
            const i32 t = nextCandidate(level, position);
            if (t == 0) {
                step = Step::LeavesDone;
                break;
            }
            used(t) = 1;
            mapping(leaves(level)[position]) = t;
            if (position + 1 < leaves(level).size()) {
                ++position;
            } else if (mapInternalVertices(level)) {
                --level;
                step = Step::EnterLevel;
            } else {
                used(t) = 0;
            }
            break;
        }

        case Step::LeavesDone: // the leaf at `position` has no image left
            if (position == 0) {
                if (level != deepest)
                    run.linkCursor[at(leaves(level)[0])] = 0;
                step = Step::LevelDone;
            } else {
                run.linkCursor[at(leaves(level)[position])] = 0;
                --position;
                used(mapping(leaves(level)[position])) = 0;
                step = Step::NextImage;
            }
            break;

        case Step::LevelDone: // back in the level below, after its choice
            if (level == deepest)
                return;
            ++level;
            unmapInternalVertices(level);
            if (!leaves(level).empty()) {
                position = leaves(level).size() - 1;
                used(mapping(leaves(level)[position])) = 0;
                step = Step::NextImage;
            }
            break;
        }
    }
}

} // namespace

void searchLevel(LiteralRun& run, i32 level) { Search(run, level).searchLevel(); }

namespace {

// The target vertices one row below the ball's last.
i64 rowBelowCount(const RootedBall& ball, const Graph& tree)
{
    if (ball.rows() == 0)
        return 0;
    i64 count = 0;
    for (i32 v : ball.row(ball.rows() - 1))
        count += tree.vertex(v).degree - (v == ball.vertices.front() ? 0 : 1);
    return count;
}

} // namespace

void searchBuiltBall(LiteralRun& run)
{
    const RootedBall& ball = run.targetBall;
    buildParentJars(run.targetJars, ball, run.jarsLookup);
    // The table reaches one level below the ball's rows.
    run.stepProgress(static_cast<i64>(ball.size()) - 1 + rowBelowCount(ball, run.target));
    run.ui.setProgressPosition(0);
    run.ui.setStatus(text::ready);

    run.ui.setStatus(text::preparingLists);
    run.stepProgress(buildLeafLists({run.pattern, run.patternHeight, run.patternJars, run.targetBall}, run.listedAt));
    run.ui.setProgressPosition(0);
    run.ui.setStatus(text::ready);

    std::fill(run.linkCursor.begin(), run.linkCursor.end(), 0);
    run.ui.setStatus(text::comparing);
    searchLevel(run, run.patternHeight - 1);
    // A finished search leaves every flag clear; a stopped one may not.
    for (i32 t : ball.vertices)
        run.targetUsed[static_cast<std::size_t>(t - 1)] = 0;
    run.ui.setStatus(text::ready);
}

} // namespace qm
