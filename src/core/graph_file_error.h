#pragma once
#include <cstdint>
#include <stdexcept>
#include <string>

namespace qm {

// A graph file that cannot be opened, read or written: a malformed line, a
// graph that the output format cannot hold, a failed write. what() is the
// whole sentence both front ends show, "FILE:LINE: why" when a line is to
// blame, else "FILE: why" or a sentence of its own.
class GraphFileError : public std::runtime_error {
public:
    explicit GraphFileError(const std::string& sentence) : std::runtime_error(sentence) {}
    GraphFileError(const std::string& file, std::int64_t line, const std::string& problem)
        : std::runtime_error(file + ":" + std::to_string(line) + ": " + problem)
    {
    }
};

} // namespace qm
