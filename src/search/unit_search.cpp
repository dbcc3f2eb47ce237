#include "search/unit_search.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <optional>
#include <vector>

namespace qm {

namespace {

struct Block {
    i32 first = 0, end = 0;
};

} // namespace

FoundSoFar searchUnits(const UnitRun& run, SubstitutionSink& sink, RunObserver& observer)
{
    const unsigned jobs = std::max(run.jobs, 1u);
    std::vector<std::unique_ptr<UnitSearch>> searches(jobs);
    FoundDelivery delivery(sink, observer, run.stop, run.recordSize, run.targetSize, run.listSteps);
    // Several blocks for every worker, so the work spreads however it falls;
    // blockUnits in one at first. Blocks that go quickly (roots that find
    // nothing) grow, so that handing them over costs little beside them;
    // slow ones shrink again.
    const i32 spread = std::max(run.units / static_cast<i32>(8 * jobs), 1);
    const i32 largest = std::min(spread, std::max(run.blockUnits, 1) * 64);
    std::atomic<i32> blockUnits = std::min(spread, std::max(run.blockUnits, 1));
    const auto adapt = [&](i32 units, std::chrono::steady_clock::duration took) {
        using namespace std::chrono_literals;
        if (took < 250us && units >= blockUnits.load(std::memory_order_relaxed))
            blockUnits.store(std::min(2 * units, largest), std::memory_order_relaxed);
        else if (took > 2ms)
            blockUnits.store(std::max(units / 2, 1), std::memory_order_relaxed);
    };
    i32 next = 1;
    const InOrderWork<Block, FoundPart> work{
        [&]() -> std::optional<Block> {
            if (next > run.units)
                return std::nullopt;
            const i32 units = blockUnits.load(std::memory_order_relaxed);
            const Block block{next, next + std::min(units, run.units - next + 1)};
            next = block.end;
            return block;
        },
        [&](Block& block, InOrderEmitter<FoundPart>& emit) {
            std::unique_ptr<UnitSearch>& search = searches[emit.worker()];
            if (!search)
                search = run.makeSearch();
            FoundWriter out(sink, run.recordSize, emit, run.stop);
            const auto started = std::chrono::steady_clock::now();
            try {
                for (i32 unit = block.first; unit < block.end; ++unit)
                    if (!search->search(unit, out)) {
                        out.flush();
                        return false;
                    }
            } catch (...) {
                // What was found before memory ran out still goes out.
                out.flush();
                throw;
            }
            adapt(block.end - block.first, std::chrono::steady_clock::now() - started);
            return out.flush();
        },
        [&](FoundPart& part) { return delivery.deliver(part); },
        [&] { sink.idle(); },
    };
    // What waits stays bounded: parts of some 64 KiB, 64 for every worker
    // in all the blocks ahead of the one being written (4 MiB a worker),
    // which one block may take alone: a root that finds a great deal is
    // still found beside the others.
    const std::size_t parts = 64 * std::size_t{jobs};
    const InOrderBounds bounds{jobs, 8 * std::size_t{jobs}, parts, parts};
    const InOrderEnd end = runInOrder<Block, FoundPart>(bounds, run.stop, work);
    delivery.finish();
    FoundSoFar soFar = delivery.soFar();
    if (end == InOrderEnd::Stopped && run.stop.stop_requested())
        soFar.stopped = true;
    return soFar;
}

} // namespace qm
