#include "chain.h"

#include "analysis/rooting.h"
#include "analysis/rooting_history.h"
#include "blocks.h"
#include "core/messages.h"
#include "search/rootings_up_to.h"

#include <optional>

namespace qm {

namespace {

std::size_t at(i32 index) { return static_cast<std::size_t>(index); }

// How many roots ahead the walk asks for a root's records.
constexpr i32 rootsAhead = 4;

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
bool extendChainDown(const Graph& pattern, const RootingHistory& history, const std::vector<i32>& chain, i32 r,
                     ChainWalk& walk, std::vector<i32>& image, FoundWriter& out)
{
    const std::size_t p = chain.size();
    if (p < 2)
        return true;
    std::vector<std::vector<i32>>& children = walk.children;
    std::vector<i32>& path = walk.path;
    std::vector<std::size_t>& tried = walk.tried;
    // The children of the node under chain vertex `depth` that can carry the
    // rest of the chain from chain[depth + 1] on.
    const auto listChildren = [&](std::size_t depth) {
        const i32 k = path[depth];
        const i32 parent = depth == 0 ? -1 : path[depth - 1];
        const Vertex& next = pattern.vertex(chain[depth + 1]);
        if (next.degree != 2)
            history.childNodes(k, parent, children[depth]);
        else
            history.tallChildNodes(k, parent, next.height, children[depth]);
        tried[depth] = 0;
        // The walk goes on to each of them in turn: what it reads there,
        // scattered over the copy, is asked for at once.
        for (i32 c : children[depth])
            history.prefetchNode(c);
    };

    std::size_t depth = 0;
    path[0] = history.nodeOf(r);
    listChildren(0);
    for (;;) {
        if (tried[depth] == children[depth].size()) {
            if (depth == 0)
                return true;
            --depth;
            continue;
        }
        const i32 c = children[depth][tried[depth]++];
        const i32 v = chain[depth + 1];
        image[at(v - 1)] = history.vertexOf(c);
        if (pattern.vertex(v).degree != 2) {
            if (!out.found(image))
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

SolutionEnd solveChainIntoChain(const SolutionRun& run)
{
    run.sink.line(text::chainToChain);
    run.sink.line(text::substitutionsHeading);
    const i32 p = run.pattern.vertexCount;
    const i32 t = run.target.vertexCount;
    const OutOfMemory ownWords{text::noMemoryShort, text::fatalErrorCaption};

    firstEndVertex(run.pattern);
    std::vector<i32> patternChain, targetChain;
    allocateOrSay(ownWords, [&] { patternChain = chainOrder(run.pattern); });
    // The first pass reads the target from its lower-numbered end, the
    // second from the other: the same chain backwards.
    endVertex(run.target, 1);
    allocateOrSay(ownWords, [&] { targetChain = chainOrder(run.target); });
    const auto length = static_cast<i32>(targetChain.size());
    const i32 positions = std::max(0, std::min(length, t) - p + 1);
    const i32 placed = std::min(p, static_cast<i32>(patternChain.size()));

    using Mapping = std::vector<i32>;
    const std::function<Mapping()> make = [&] {
        Mapping mapping;
        allocateOrSay(ownWords, [&] { mapping.assign(at(p), 0); });
        return mapping;
    };
    const std::function<bool(Mapping&, i32, FoundWriter&)> along = [&](Mapping& mapping, i32 unit, FoundWriter& out) {
        const bool backwards = unit > positions;
        const i32 i = (unit - 1) % positions;
        for (i32 j = 0; j < placed; ++j)
            mapping[at(patternChain[at(j)] - 1)] = targetChain[at(backwards ? length - 1 - (i + j) : i + j)];
        return out.found(mapping);
    };
    const SolutionEnd end = endOf(eachUnit(run, 2 * positions, 4096, make, along));
    // The second pass roots the target at its other end, once the first
    // has run to its end.
    const bool ended = (end.stopped || end.sinkFailed) && positions > 0;
    if (!ended || end.substitutions > positions)
        endVertex(run.target, 2);
    writeCountBlock(run, end);
    return end;
}

SolutionEnd solveChainIntoStar(const SolutionRun& run)
{
    run.sink.line(text::chainToStar);
    const i32 p = run.pattern.vertexCount;
    const i32 t = run.target.vertexCount;
    if (p > 3) {
        run.sink.line(text::chainIntoStarNone);
        return {};
    }
    const i32 c = starCentre(run.target);
    using Mapping = std::vector<i32>;
    const std::function<Mapping()> make = [&] { return Mapping(at(p), 0); };
    std::function<bool(Mapping&, i32, FoundWriter&)> place;
    i32 units = 0;
    if (p == 2) {
        // Either vertex on the centre, the other on each leaf in turn.
        units = 2 * t;
        place = [&](Mapping& mapping, i32 unit, FoundWriter& out) {
            const auto onCentre = static_cast<std::size_t>((unit - 1) / t);
            const i32 j = (unit - 1) % t + 1;
            if (j == c)
                return out.going();
            mapping[onCentre] = c;
            mapping[1 - onCentre] = j;
            return out.found(mapping);
        };
    } else if (p == 3) {
        const i32 e2 = secondEndVertex(run.pattern);
        const i32 e1 = firstEndVertex(run.pattern);
        const i32 middle = run.pattern.run(e1).front();
        units = t;
        place = [&, e1, e2, middle](Mapping& mapping, i32 i, FoundWriter& out) {
            if (i == c)
                return out.going();
            mapping[at(middle - 1)] = c;
            mapping[at(e1 - 1)] = i;
            for (i32 j = 1; j <= t; ++j) {
                if (j == c || j == i)
                    continue;
                mapping[at(e2 - 1)] = j;
                if (!out.found(mapping))
                    return false;
            }
            return true;
        };
    }
    const SolutionEnd end = units > 0 ? endOf(eachUnit(run, units, p == 2 ? 4096 : 4, make, place)) : SolutionEnd{};
    writeCountBlock(run, end);
    return end;
}

SolutionEnd solveChainIntoTree(const SolutionRun& run)
{
    Graph& target = run.target;
    const i32 chainStart = firstEndVertex(run.pattern);
    const i32 p = run.pattern.vertexCount;
    const i32 t = target.vertexCount;
    run.sink.line(text::chainToTree);

    if (target.root < 1 || target.root > target.listsRead())
        rootTree(target, 1);
    // Every vertex is rooted in turn; the history tells the runs at each.
    releaseLevels(target); // the first rooting drops them
    const std::optional<RootingHistory> history = RootingHistory::make(target, run.stop);
    const std::vector<i32> chain = chainOrder(run.pattern);
    SolutionEnd end;
    if (history) {
        struct Walker {
            RootingsUpTo rootings;
            ChainWalk walk;
            std::vector<i32> image;
        };
        const std::function<Walker()> make = [&] {
            return Walker{RootingsUpTo(*history, target, 0), ChainWalk(chain.size()), std::vector<i32>(at(p), 0)};
        };
        const std::function<bool(Walker&, i32, FoundWriter&)> down = [&](Walker& w, i32 r, FoundWriter& out) {
            const RootingHistory& rooted = w.rootings.before(r);
            // Two steps ahead of the walk: a root's own records, then,
            // once they have come, its neighbours'.
            if (r + 2 * rootsAhead <= t)
                rooted.prefetch(r + 2 * rootsAhead);
            if (r + rootsAhead <= t)
                rooted.prefetchNeighbours(r + rootsAhead);
            if (rooted.heightAsRoot(r) >= p) {
                w.image[at(chainStart - 1)] = r;
                if (!extendChainDown(run.pattern, rooted, chain, r, w.walk, w.image, out))
                    return false;
            }
            out.tried(r, true, false);
            return out.going();
        };
        const FoundSoFar found = eachUnit(run, t, 256, make, down);
        end = endOf(found);
        end.left.lastRoot = found.lastCandidate;
    } else {
        end.stopped = true;
    }

    if (end.substitutions != 0 || end.stopped)
        writeCountBlock(run, end);
    else
        run.sink.line(text::chainIntoTreeNone);
    return end;
}

} // namespace qm
