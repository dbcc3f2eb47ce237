#pragma once
#include "batch_command.h"
#include "core/cores.h"
#include "core/formats/format.h"
#include "table_rows.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace qm::cli {

// quillmore-cli table PATTERNS TARGETS [--reverse] [--jobs N] [--part RES/MOD]
//                     [--format tsv|json] [--output FILE] [--from FORMAT] [--base 0|1]
struct TableCommand {
    std::string patterns; // "-": standard input (one of the two at most)
    std::string targets;
    ReadOptions read;
    bool reverse = false;
    unsigned jobs = 0; // 0: every core the program may run on
    std::uint64_t partResidue = 0;
    std::uint64_t partModulus = 1;
    TableFormat format = TableFormat::Tsv;
    std::optional<std::string> output; // none: standard output
};

// Counts the table and writes its rows; returns the exit code: 0 done, 1
// a library or the output cannot be opened, memory ran out or a write
// failed (said on err, with the reason), 130 stopped by SIGINT or SIGTERM
// (the rows written stay whole and in order; err says how many).
int tableCommand(const TableCommand& command, Environment& environment);

// RES/MOD as nauty's generators take it: 0 <= RES < MOD.
std::optional<std::pair<std::uint64_t, std::uint64_t>> parsePart(std::string_view text);

using qm::availableCores;

} // namespace qm::cli
