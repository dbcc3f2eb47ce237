#pragma once
#include "core/graph.h"

#include <string>
#include <string_view>

namespace qm {

// Sets `shape` from the degrees (the graph must have been rooted once).
void classifyShape(Graph& graph);

// The type label's new text: the first 6 characters of `currentText` (always
// "Type: ") followed by the shape's name.
std::string shapeLabelText(std::string_view currentText, TreeShape shape);

} // namespace qm
