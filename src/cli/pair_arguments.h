#pragma once
#include "arguments.h"
#include "read_arguments.h"

#include <CLI/CLI.hpp>

#include <string>
#include <vector>

namespace qm::cli {

// The arguments that pick a pattern and its target, as compare and count
// take them: LIBRARY1 ENTRY1 LIBRARY2 ENTRY2 [--reverse] [--root1 R[,R...]]
// [--root2 R[,R...]] [--from FORMAT] [--base 0|1], as the user wrote them.
struct PairArguments {
    std::string library[2];
    std::string entry[2];
    std::vector<std::string> roots[2]; // one text per --root option given
    bool reverse = false;
    ReadArguments libraries;

    // The numbers read; throws CLI::ValidationError naming the argument
    // that is not one.
    CompareCommand read() const;
};

// Declares the pair's arguments on `command`, to be read into `arguments`.
void addPairArguments(CLI::App& command, PairArguments& arguments);

} // namespace qm::cli
