#pragma once
#include "core/graph.h"
#include "text_reader.h"

#include <QByteArray>

#include <atomic>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace qm::ui {

// A substitution line of a report, " K)  m1 m2 ... mp ": its number and the
// target vertex of each pattern vertex in turn.
struct SubstitutionLine {
    std::int64_t number = 0;
    std::vector<i32> mapping;
};
std::optional<SubstitutionLine> parseSubstitutionLine(const QByteArray& line);

// What the head of a report section says of its two graphs, and which of
// them the run embedded into the other.
struct SectionHead {
    std::string library[2];
    std::string graph[2];
    i32 size[2] = {0, 0};
    // The slot (1 or 2) of the target: Graph 2 for G1<G2, Graph 1 for
    // G1>G2, as the "Looking for Embeddings" line names them, or failing
    // that (two graphs of one name) as the pattern's size tells.
    int targetSlot = 2;
};

// The head of the section that holds byte `offset` of the report `reader`
// reads, found by reading back to its "[New Section]"; nothing when there
// is none, or when `cancelled` turns true first. `patternSize` is the
// substitution's length. Linear in the bytes read back.
std::optional<SectionHead> sectionHeadBefore(const TextReader& reader, qint64 offset, std::size_t patternSize,
                                             const std::atomic<bool>& cancelled);

} // namespace qm::ui
