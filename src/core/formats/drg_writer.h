#pragma once
#include "core/graph.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace qm {

// The library format as the sample libraries lay it out: the count on a line
// of its own, then each graph's name and size on one line and one line per
// vertex list, "* K" before graph K from the second on, and a closing "*".

// "COUNT\n".
void appendDrgCount(std::string& out, std::int64_t count);
// Graph number `entry` (1-based) of the library. `name` must be one token of
// at most maxNameLength characters. Vertices whose lists were never read get
// empty lists, so the graph reads back as the checks saw it.
void appendDrgEntry(std::string& out, std::int64_t entry, std::string_view name, const Graph& graph);
// The closing "*", after the last entry of a library that has any.
void appendDrgEnd(std::string& out);

} // namespace qm
