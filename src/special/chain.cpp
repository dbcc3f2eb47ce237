/*
 * Places a chain pattern on a chain, a star or a tree by listing the images directly. Each
 * solution fills run.mapping and hands it to recordSubstitution, which counts and writes it and
 * tells whether to go on. On a chain the pattern slides along the target in both directions, on a
 * star the centre limits it to three vertices, and on a tree a walk goes down from the target
 * vertices in turn. Where the order along a chain matters, the graph must be rooted at an end
 * first.
 */
#include "chain.h"

#include "analysis/final_rooting.h"
#include "analysis/rooting.h"
#include "analysis/rooting_history.h"
#include "blocks.h"
#include "core/messages.h"

#include <optional>

namespace qm {

namespace {

std::size_t at(i32 index) { return static_cast<std::size_t>(index); }

i32 endVertex(Graph& graph, int which)
{
    // The && lets only vertices of degree 1 count `which` down: with leaves 2 and 5, which = 2
    // gives 5.
    for (i32 v = 1; v <= graph.listsRead(); ++v)
        if (graph.vertex(v).degree == 1 && --which == 0) {
            // This changes the graph, so after several calls the last one decides where it stays
            // rooted.
            rootTree(graph, v);
            return v;
        }
    return 0;
}

// The vertices of a chain rooted at one of its ends, from that end on.
std::vector<i32> chainOrder(const Graph& chain)
{
    std::vector<i32> order;
    order.reserve(at(chain.listsRead()));
    // From an end, each vertex has at most one child; the far end has none, which stops the loop.
    for (i32 v = chain.root; v != 0;) {
        order.push_back(v);
        const auto children = chain.children(v);
        v = children.empty() ? 0 : children.front();
    }
    return order;
}

// The nesting of one walk down the target, per chain vertex: the node it is
// on, its node's children in order and how many have been tried.
struct ChainWalk {
    explicit ChainWalk(std::size_t p) : children(p), path(p, -1), tried(p, 0) {}
    std::vector<std::vector<i32>> children;
    std::vector<i32> path; // the node each chain vertex is on
    std::vector<std::size_t> tried;
};

// Every downward path of the target from root r that chainStart is mapped
// onto, in depth-first order over the runs as they stand at r, walking the
// history's nodes. Returns false once the run is to end.
bool extendChainDown(ComparisonRun& run, const RootingHistory& history, const std::vector<i32>& chain, i32 r,
                     ChainWalk& walk)
{
    const std::size_t p = chain.size();
    if (p < 2)
        return true;
    std::vector<i32>& image = run.mapping;
    std::vector<std::vector<i32>>& children = walk.children;
    std::vector<i32>& path = walk.path;
    std::vector<std::size_t>& tried = walk.tried;
    // The children of the node under chain vertex `depth` that can carry the
    // rest of the chain from chain[depth + 1] on.
    const auto listChildren = [&](std::size_t depth) {
        const i32 k = path[depth];
        const i32 parent = depth == 0 ? -1 : path[depth - 1];
        // A next vertex of degree 2 has more chain below it, so its image must be tall enough for
        // the rest. Otherwise it is the far end and any child will do.
        const Vertex& next = run.pattern.vertex(chain[depth + 1]);
        if (next.degree != 2)
            history.childNodes(k, parent, children[depth]);
        else
            history.tallChildNodes(k, parent, next.height, children[depth]);
        tried[depth] = 0;
    };

    std::size_t depth = 0;
    path[0] = history.nodeOf(r);
    listChildren(0);
    for (;;) {
        if (tried[depth] == children[depth].size()) {
            if (depth == 0)
                return true;
            // Deeper images are not cleared, because each is overwritten before the next
            // substitution is recorded.
            --depth;
            continue;
        }
        // The cursor moves on before the descent, so coming back to this depth continues with the
        // next sibling.
        const i32 c = children[depth][tried[depth]++];
        const i32 v = chain[depth + 1];
        image[at(v - 1)] = history.vertexOf(c);
        // At the far end the depth stays as it is, so the next turn takes a sibling: two children
        // under the last but one vertex give two substitutions without going up.
        if (run.pattern.vertex(v).degree != 2) {
            if (!run.recordSubstitution())
                return false;
        } else {
            ++depth;
            path[depth] = c;
            listChildren(depth);
        }
    }
}

} // namespace

i32 firstEndVertex(Graph& graph) { return endVertex(graph, 1); }

i32 secondEndVertex(Graph& graph) { return endVertex(graph, 2); }

i32 starCentre(const Graph& graph)
{
    for (i32 v = 1; v <= graph.listsRead(); ++v)
        if (graph.vertex(v).degree != 1)
            return v;
    return 0;
}

void solveChainIntoChain(ComparisonRun& run)
{
    run.report.line(text::chainToChain);
    run.report.line(text::substitutionsHeading);
    const i32 p = run.pattern.vertexCount;
    const i32 t = run.target.vertexCount;
    const OutOfMemory ownWords{text::noMemoryShort, text::fatalErrorCaption};
    allocateOrSay(ownWords, [&] { run.mapping.assign(at(p), 0); });
    run.substitutionCount = 0;

    firstEndVertex(run.pattern);
    std::vector<i32> patternChain, targetChain;
    allocateOrSay(ownWords, [&] { patternChain = chainOrder(run.pattern); });
    // The second pass roots the target at its other end, which lists it in reverse and gives the
    // mirrored images.
    for (int pass = 1; pass <= 2 && !run.ended; ++pass) {
        endVertex(run.target, pass);
        allocateOrSay(ownWords, [&] { targetChain = chainOrder(run.target); });
        const auto length = static_cast<i32>(targetChain.size());
        // For p = 3 and t = 5 the offsets are 0, 1 and 2, so the two passes give 6 substitutions;
        // p > t gives none.
        for (i32 i = 0; i + p <= length && i <= t - p; ++i) {
            for (i32 j = 0; j < p && j < static_cast<i32>(patternChain.size()); ++j)
                run.mapping[at(patternChain[at(j)] - 1)] = targetChain[at(i + j)];
            // The break leaves this pass only; run.ended, set by the same call, keeps the next one
            // from starting.
            if (!run.recordSubstitution())
                break;
        }
    }
    writeCountBlock(run);
    release(run.mapping);
}

void solveChainIntoStar(ComparisonRun& run)
{
    run.report.line(text::chainToStar);
    const i32 p = run.pattern.vertexCount;
    const i32 t = run.target.vertexCount;
    // The longest path in a star is leaf, centre, leaf.
    if (p > 3) {
        run.report.line(text::chainIntoStarNone);
        return;
    }
    run.mapping.assign(at(p), 0);
    run.substitutionCount = 0;
    const i32 c = starCentre(run.target);
    auto& mapping = run.mapping;

    if (p == 2) {
        // Each of the two pattern vertices takes the centre once while the other visits the
        // leaves: t = 5 gives 2 * 4 = 8 substitutions.
        for (std::size_t onCentre : {0u, 1u}) {
            mapping[onCentre] = c;
            for (i32 j = 1; j <= t && !run.ended; ++j) {
                if (j == c)
                    continue;
                mapping[1 - onCentre] = j;
                run.recordSubstitution();
            }
        }
    } else if (p == 3) {
        // Both calls re-root the pattern, which ends up rooted at e1; the only entry in e1's run
        // is the middle vertex.
        const i32 e2 = secondEndVertex(run.pattern);
        const i32 e1 = firstEndVertex(run.pattern);
        const i32 middle = run.pattern.run(e1).front();
        mapping[at(middle - 1)] = c;
        // The ends take ordered pairs of different leaves: t = 5 gives 4 * 3 = 12 substitutions.
        for (i32 i = 1; i <= t && !run.ended; ++i) {
            if (i == c)
                continue;
            mapping[at(e1 - 1)] = i;
            for (i32 j = 1; j <= t && !run.ended; ++j) {
                if (j == c || j == i)
                    continue;
                mapping[at(e2 - 1)] = j;
                run.recordSubstitution();
            }
        }
    }
    writeCountBlock(run);
    release(run.mapping);
}

void solveChainIntoTree(ComparisonRun& run)
{
    Graph& target = run.target;
    // Also roots the pattern at this end, so that chainOrder below starts its list with
    // chainStart.
    const i32 chainStart = firstEndVertex(run.pattern);
    const i32 p = run.pattern.vertexCount;
    const i32 t = target.vertexCount;
    run.substitutionCount = 0;
    run.mapping.assign(at(p), 0);
    run.report.line(text::chainToTree);

    if (target.root < 1 || target.root > target.listsRead())
        rootTree(target, 1);
    // Every vertex is rooted in turn; the history tells the runs at each.
    releaseLevels(target); // the first rooting drops them
    i32 lastRoot = 0;
    std::optional<RootingHistory> history = RootingHistory::make(target, [&run] { return run.stopRequested(); });
    const std::vector<i32> chain = chainOrder(run.pattern);
    ChainWalk walk(chain.size());
    // The walk's result can be ignored in the body because the stop is asked for again before each
    // root.
    for (i32 r = 1; history && r <= t && !run.stopRequested(); ++r) {
        if (r < t)
            history->prefetch(r + 1);
        // A lower root has no downward path of p vertices, so the walk is skipped, but its rooting
        // is still recorded.
        if (history->heightAsRoot(r) >= p) {
            run.mapping[at(chainStart - 1)] = r;
            extendChainDown(run, *history, chain, r, walk);
        }
        history->recordRooting(r);
        lastRoot = r;
        if (run.onTargetRoot)
            run.onTargetRoot(r, t);
    }
    history.reset();
    // Runs after this function has returned, so lastRoot is captured by value.
    if (lastRoot != 0) // every vertex was rooted
        run.settleTargetLater([&target, lastRoot] { rootAfterRootings(target, lastRoot, 0); });

    // A stopped run may not have tried every root, so it reports its count, even 0, and not that
    // there are none.
    if (run.substitutionCount != 0 || run.stopped)
        writeCountBlock(run);
    else
        run.report.line(text::chainIntoTreeNone);
    release(run.mapping);
}

} // namespace qm
