#pragma once
#include "core/memory.h"
#include "search/run_state.h"

#include <new>
#include <utility>

namespace qm {

// The line of underscores and the count line that close most blocks; a run
// the user stopped says so just before them.
void writeCountBlock(ComparisonRun& run);

// Runs the allocations of a solution that has its own out-of-memory words,
// turning a failure into those words.
template <class Work>
void allocateOrSay(const OutOfMemory& words, Work&& work)
{
    try {
        std::forward<Work>(work)();
    } catch (const std::bad_alloc&) {
        throw words;
    }
}

// Gives the vector's memory back.
template <class T>
void release(std::vector<T>& table)
{
    std::vector<T>().swap(table);
}

} // namespace qm
