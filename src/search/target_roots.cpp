#include "search/target_roots.h"

#include "analysis/root_reach.h"
#include "analysis/rooting.h"
#include "analysis/rooting_history.h"
#include "core/memory.h"
#include "counting/fit_table.h"
#include "counting/pattern_kinds.h"
#include "search/pruned_search.h"
#include "search/rootings_up_to.h"
#include "search/unit_search.h"

#include <algorithm>
#include <functional>
#include <mutex>
#include <optional>

namespace qm {

namespace {

// Whether the target rooted at node k has rows 0 .. depth-1 at least as wide
// as the pattern's, and how many vertices lie 1 .. depth edges from it,
// from a walk over those rows: for when the run tries few roots of a deep
// pattern, where counting for every vertex at once would cost more.
std::optional<i64> walkedReach(const RootingHistory& history, i32 k, std::span<const i32> rowSizes,
                               std::vector<i32>& scratch)
{
    // scratch holds (node, parent's node) pairs of the row being read, then
    // of the next one behind them.
    scratch.assign({k, -1});
    std::size_t begin = 0;
    i64 reach = 0;
    for (std::size_t row = 0;; ++row) {
        const std::size_t end = scratch.size();
        const auto width = static_cast<i64>((end - begin) / 2);
        if (row < rowSizes.size() && width < rowSizes[row])
            return std::nullopt;
        reach += row == 0 ? 0 : width;
        if (row == rowSizes.size())
            return reach;
        for (std::size_t e = begin; e < end; e += 2) {
            const i32 v = scratch[e];
            const i32 parent = scratch[e + 1];
            history.forEachNeighbour(v, [&](i32 u) {
                if (u != parent) {
                    scratch.push_back(u);
                    scratch.push_back(v);
                }
            });
        }
        begin = end;
    }
}

std::vector<i32> patternRowSizes(const SolutionRun& run)
{
    std::vector<i32> sizes;
    for (i32 level = 0; level < run.patternHeight; ++level)
        sizes.push_back(static_cast<i32>(run.pattern.levels[static_cast<std::size_t>(level)].size()));
    return sizes;
}

// What every worker reads: the pattern's kinds, the tests' answers for
// every vertex and the fit table, made once before the roots are tried.
struct TargetRoots {
    explicit TargetRoots(const SolutionRun& r) : run(r), minDegree(r.maxPatternDegree), rowSizes(patternRowSizes(r)) {}

    const SolutionRun& run;
    i32 minDegree = 0;
    std::vector<i32> rowSizes; // the least each target row must hold
    std::optional<RootReach> reach;
    PatternKinds kinds;
    std::optional<FitTable> fits;

    // The copy of the target the child orders are read off: made before
    // the roots when the height tests read it, else once a root first needs
    // child orders (runs that search nowhere never make it). Nothing when a
    // stop came while it was made.
    const RootingHistory* history() { return history(run.stop); }
    // The same, given up when `stop` is requested (the run's stop, or that
    // no root needs it after all); then asked for again if one does.
    const RootingHistory* history(const std::stop_token& stop)
    {
        const std::lock_guard lock(historyMutex);
        if (!copy && !copyStopped) {
            copy = RootingHistory::make(run.target, stop);
            copyStopped = !copy && run.stop.stop_requested();
        }
        return copy ? &*copy : nullptr;
    }
    // Whether some root is to be searched.
    bool anyRootSearched() const
    {
        for (i32 v = 1; v <= run.target.vertexCount; ++v)
            if (reach->accepted.test(static_cast<std::size_t>(v - 1)) && fits->fitsAsRoot(v))
                return true;
        return false;
    }
    std::mutex historyMutex;
    std::optional<RootingHistory> copy;
    bool copyStopped = false;
};

// One worker's roots.
class TargetRootSearch final : public UnitSearch {
public:
    explicit TargetRootSearch(TargetRoots& shared) : shared_(shared), target_(shared.run.target) {}

    bool search(i32 r, FoundWriter& out) override
    {
        catchUp(r);
        const bool candidate = target_.vertex(r).degree >= shared_.minDegree;
        bool tall = false;
        if (candidate) {
            const SolutionRun& run = shared_.run;
            tall = shared_.reach ? shared_.reach->tall.test(at(r))
                                 : shared_.copy->heightAsRoot(r) >= run.patternHeight;
            std::optional<i64> tableSteps;
            if (tall && !shared_.reach)
                tableSteps = walkedReach(*shared_.copy, shared_.copy->nodeOf(r), shared_.rowSizes, scratch_);
            else if (tall && accepted(r))
                tableSteps = shared_.reach->reach[reachIndex_];
            if (tableSteps && !searchAccepted(r, *tableSteps, out))
                return false;
            reachIndex_ += accepted(r) ? 1 : 0;
        }
        next_ = r + 1;
        out.tried(r, candidate, tall);
        return out.going();
    }

private:
    static std::size_t at(i32 v) { return static_cast<std::size_t>(v - 1); }
    bool accepted(i32 v) const { return shared_.reach && shared_.reach->accepted.test(at(v)); }

    // Counts the accepted vertices other workers took.
    void catchUp(i32 r)
    {
        if (shared_.reach)
            for (i32 v = next_; v < r; ++v)
                reachIndex_ += accepted(v) ? 1 : 0;
        next_ = r;
    }

    // The root's line and steps, then its search where the table says a
    // substitution may be found.
    bool searchAccepted(i32 r, i64 tableSteps, FoundWriter& out)
    {
        const SolutionRun& run = shared_.run;
        out.accepted(r, tableSteps);
        bool going = true;
        if (shared_.fits->fitsAsRoot(r)) {
            if (!search_) {
                const RootingHistory* copy = shared_.history();
                if (copy == nullptr)
                    return false;
                rootings_.emplace(*copy, target_, shared_.minDegree);
                search_.emplace(run.pattern, run.patternRoot, run.patternHeight, target_.vertexCount, shared_.kinds,
                                *shared_.fits, rootings_->before(r));
            }
            rootings_->before(r);
            going = search_->searchRoot(r, out);
        }
        out.searched(r);
        return going;
    }

    TargetRoots& shared_;
    const Graph& target_;
    i32 next_ = 1;                // the vertices before it are accounted for
    std::size_t reachIndex_ = 0;  // accepted vertices before next_
    std::optional<RootingsUpTo> rootings_;
    std::optional<PrunedSearch> search_;
    std::vector<i32> scratch_;
};

// The tests' answers for every vertex at once and the fit table; false when
// a stop came first. Counting for every vertex costs the target once per
// pattern level: a deep pattern tried at few roots walks those roots instead.
bool prepare(TargetRoots& shared, i64 candidates)
{
    const SolutionRun& run = shared.run;
    const bool counted = run.patternHeight <= std::max<i64>(candidates, 64);
    const auto tables = [&] {
        if (counted && !(shared.reach = rootReach(run.target, shared.minDegree, shared.rowSizes, run.stop)))
            return;
        shared.kinds = patternKinds(run.pattern, run.patternRoot);
        shared.fits = FitTable::build(shared.kinds, run.target, run.fitLimits,
                                      [&] { return run.stop.stop_requested(); });
    };
    // On one thread the history waits until a root needs it, and then has
    // the tables' memory; on more it is made beside them, so that no worker
    // waits for it, and given up when the tables leave no root to search.
    if (run.jobs > 1 && counted) {
        std::stop_source unneeded;
        const std::stop_callback forward(run.stop, [&] { unneeded.request_stop(); });
        const std::function<void()> both[] = {[&] {
                                                  tables();
                                                  if (shared.fits && !shared.anyRootSearched())
                                                      unneeded.request_stop();
                                              },
                                              [&] { shared.history(unneeded.get_token()); }};
        runEach(both, 2);
    } else {
        tables();
    }
    if (!shared.fits)
        return false;
    giveBackFreedMemory(); // the counting's tables, before the history's (on one thread)
    // Without the counts, the height and width tests read the history.
    return shared.reach || shared.history() != nullptr;
}

} // namespace

i64 listSteps(const Graph& pattern, i32 patternHeight)
{
    i64 steps = 0;
    for (i32 level = patternHeight - 1; level >= 1; --level)
        steps += static_cast<i64>(pattern.levels[static_cast<std::size_t>(level)].size());
    return steps;
}

SolutionEnd searchTargetRoots(const SolutionRun& run)
{
    // Each target vertex of sufficient degree is rooted in turn (the whole
    // target, in the literal method); the history says what the runs look
    // like at each without rooting. Which roots pass the height and width
    // tests, and what their tables would cost, is counted for all vertices
    // before the first; the fit table tells the roots with something to find
    // and, in the search, the branches that lead somewhere.
    Graph& target = run.target;
    TargetRoots shared(run);
    const auto candidates = std::count_if(target.vertices.begin(), target.vertices.end(),
                                          [&](const Vertex& v) { return v.degree >= shared.minDegree; });
    SolutionEnd end;
    end.left.minDegree = shared.minDegree;
    // The first rooting drops the levels; their memory is better spent on
    // the tables, so they go now and come back if no vertex gets rooted.
    end.left.levelsAgain = !target.levels.empty();
    releaseLevels(target);
    if (candidates > 0 && !prepare(shared, candidates)) {
        end.stopped = true;
        return end;
    }

    const UnitRun roots{target.vertexCount,
                        64,
                        run.jobs,
                        run.stop,
                        run.sink.recordSize(run.pattern.vertexCount, target.vertexCount),
                        target.vertexCount,
                        listSteps(run.pattern, run.patternHeight),
                        [&] { return std::make_unique<TargetRootSearch>(shared); }};
    const FoundSoFar found = searchUnits(roots, run.sink, run.observer);
    end.substitutions = found.substitutions;
    end.stopped = found.stopped;
    end.sinkFailed = found.sinkFailed;
    end.lastTried = found.lastTried;
    end.left.lastRoot = found.lastCandidate;
    end.left.lastLevelledRoot = found.lastTall;
    // A run that ended early leaves the lists it had: the user wants it over.
    end.left.listsRoot = end.stopped || end.sinkFailed ? 0 : found.lastAccepted;
    return end;
}

} // namespace qm
