#pragma once
#include "core/graph.h"

#include <cstddef>

namespace qm {

// The walks over a tree take their vertices from a queue, in an order that a
// random numbering scatters over the whole graph, so each run would be a
// wait for memory. They ask for the runs some steps before they read them:
// a run's index entry first (fetchRunIndex, indexAhead steps early), the run
// itself once its index has arrived (fetchRun, runAhead steps early).
inline constexpr std::size_t indexAhead = 16;
inline constexpr std::size_t runAhead = 8;

inline void fetchRunIndex(const Graph& graph, i32 v) { __builtin_prefetch(graph.foStart.data() + v - 1); }

inline void fetchRun(const Graph& graph, i32 v)
{
    __builtin_prefetch(graph.foEntries.data() + graph.foStart[static_cast<std::size_t>(v - 1)]);
}

} // namespace qm
