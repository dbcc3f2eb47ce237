#pragma once
// Small libraries fed as text, and ways to read a graph record back.
#include "core/library.h"
#include "recording_interface.h"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

namespace core_test {

using qm::i32;

// The two-graph library of the .drg format's worked example.
inline const std::string twoGraphs = "2\n"
                                     "Path3 3\n"
                                     "2 0 1 3 0 2 0\n"
                                     "* 1\n"
                                     "Star4 4\n"
                                     "2 3 4 0 1 0 1 0 1 0\n";

inline qm::GraphLibrary indexOf(const std::string& text, RecordingInterface& ui)
{
    std::istringstream in(text);
    return qm::readLibraryIndex(in, "test.drg", ui);
}

inline qm::GraphLibrary indexOf(const std::string& text)
{
    RecordingInterface ui;
    return indexOf(text, ui);
}

// Graph `entry` (1-based) of a library given as text, found through its index.
inline qm::Graph graphOf(const std::string& text, i32 entry, RecordingInterface& ui)
{
    const qm::GraphLibrary library = indexOf(text);
    if (entry < 1 || entry > library.count) {
        ADD_FAILURE() << "no entry " << entry;
        return {};
    }
    std::istringstream in(text);
    return qm::loadGraph(in, library.entries[static_cast<std::size_t>(entry - 1)].position, ui);
}

inline qm::Graph graphOf(const std::string& text, i32 entry = 1)
{
    RecordingInterface ui;
    return graphOf(text, entry, ui);
}

// Byte offset just after the first occurrence of `name` in `text`.
inline std::int64_t offsetAfter(const std::string& text, const std::string& name)
{
    return static_cast<std::int64_t>(text.find(name) + name.size());
}

} // namespace core_test
