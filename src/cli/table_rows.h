#pragma once
#include "commands/count_table.h"

#include <string>
#include <vector>

namespace qm::cli {

enum class TableFormat { Tsv, JsonLines };

// Turns the rows of a count table into lines: tab-separated values under a
// header line, or one JSON object a line with the same fields. The fields:
// pattern_entry, pattern_name, pattern_vertices, target_entry, target_name,
// target_vertices, count (empty, or null, when the pair has none) and
// status. A name's tab, line break or backslash is written \t, \n, \\ in a
// TSV line; JSON strings are escaped by the JSON library (bytes that are no
// UTF-8 as U+FFFD).
class TableRowText {
public:
    TableRowText(TableFormat format, const TableLibrary& patterns, const TableLibrary& targets);

    // The header line (with its line end); empty for JSON Lines.
    std::string header() const;
    // Appends the row's line, with its line end.
    void append(std::string& text, const TableRow& row) const;

private:
    TableFormat format_;
    // Each entry's name as it stands in a line, made once.
    std::vector<std::string> patternNames_;
    std::vector<std::string> targetNames_;
};

} // namespace qm::cli
