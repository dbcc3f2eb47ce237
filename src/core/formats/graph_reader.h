#pragma once
#include "format.h"

#include <cstdint>
#include <istream>
#include <memory>
#include <string>

namespace qm {

// Reads the graphs of one input one after the other, in any format that is
// read, keeping only the current graph: memory follows the biggest graph,
// not the input. A library is read as opening it and choosing each entry in
// turn would read it; the entries its count claims beyond the file are not
// given (missingEntries() tells how many).
class GraphReader {
public:
    // `file` names the input in messages and, with `options`, settles its
    // format (see readFormat). Throws GraphFileError for dot, which is only
    // written.
    GraphReader(std::istream& in, std::string file, const ReadOptions& options);
    ~GraphReader();
    GraphReader(const GraphReader&) = delete;
    GraphReader& operator=(const GraphReader&) = delete;

    GraphFormat format() const;

    // graph6 and sparse6 lines are checked as they are read (a bad line is
    // still an error at its place) but left undecoded in each graph's
    // pendingLine, for the caller to decode on other threads.
    void deferDecoding();

    // The next graph into `graph` (its storage reused, so a long input does
    // not allocate per graph); false after the last. Throws GraphFileError
    // naming FILE:LINE for a line that is no part of the format, and
    // std::bad_alloc when memory runs out.
    bool next(NamedGraph& graph);

    // A library only, once next() has returned false: how many graphs its
    // count claims that the file does not hold.
    std::int64_t missingEntries() const;

private:
    struct State;
    std::unique_ptr<State> state_;
};

} // namespace qm
