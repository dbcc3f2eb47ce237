// The libraries shipped in data/ must open whole, and each graph must be
// accepted or rejected as its name says: an accepted graph's name begins
// with its shape ("Path" counts as a chain); in a rejected*.drg library every
// graph is rejected, as asymmetric when its name begins with "Asymmetric".
#include "commands/slots.h"
#include "recording_interface.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>

namespace {

using qm::ChooseOutcome;

// What choosing a graph must give. For a rejected graph the shape is None, as no shape is worked
// out for it.
struct Expected {
    ChooseOutcome outcome;
    qm::TreeShape shape;
};

// The kind of library is looked at first: in a rejected library a name beginning with "Star" still
// means NotATree. Elsewhere a name with none of the known beginnings gives nullopt, which the
// caller treats as a failure.
std::optional<Expected> expectedFromName(const std::string& name, bool rejectedLibrary)
{
    // Searching backwards from place 0 can match only at the very start, so a prefix found later
    // in the name does not count.
    auto startsWith = [&](std::string_view prefix) { return name.rfind(prefix, 0) == 0; };
    if (rejectedLibrary)
        return Expected{startsWith("Asymmetric") ? ChooseOutcome::Asymmetric : ChooseOutcome::NotATree,
                        qm::TreeShape::None};
    // No prefix here begins another one, so their order does not matter; a new one that does would
    // have to stand before the shorter.
    const std::pair<std::string_view, qm::TreeShape> prefixes[] = {
        {"Point", qm::TreeShape::Point}, {"Chain", qm::TreeShape::Chain}, {"Path", qm::TreeShape::Chain},
        {"Star", qm::TreeShape::Star},   {"Tree", qm::TreeShape::Tree},
    };
    for (const auto& [prefix, shape] : prefixes)
        if (startsWith(prefix))
            return Expected{ChooseOutcome::Accepted, shape};
    return std::nullopt;
}

// Looks only at the folder itself, not at folders below it. A directory iterator gives its items
// in no fixed order, so they are sorted to keep traces and failures the same from run to run.
std::vector<std::filesystem::path> sampleLibraries()
{
    std::vector<std::filesystem::path> paths;
    for (const auto& item : std::filesystem::directory_iterator(QM_SAMPLE_DATA_DIR))
        if (item.is_regular_file() && item.path().extension() == ".drg")
            paths.push_back(item.path());
    std::sort(paths.begin(), paths.end());
    return paths;
}

// Without this test an empty folder would let the next one pass, since its loop would have nothing
// to check.
TEST(SampleLibraries, TheShippedSetIsThere)
{
    std::vector<std::string> names;
    for (const auto& path : sampleLibraries())
        names.push_back(path.filename().string());
    for (const char* wanted : {"examples.drg", "rejected.drg", "shapes.drg", "two_graphs.drg"})
        EXPECT_NE(std::find(names.begin(), names.end(), wanted), names.end()) << wanted;
}

TEST(SampleLibraries, EveryGraphIsAcceptedOrRejectedAsItsNameSays)
{
    for (const auto& path : sampleLibraries()) {
        SCOPED_TRACE(path.filename().string());
        // The count token is read here without the index code, so the two can be compared. If the
        // file does not open, the -1 stays and cannot equal a count above 0.
        int announced = -1;
        std::ifstream(path) >> announced;

        // A new workspace for each library keeps slot 1 free, which the ASSERT below relies on.
        qm::Workspace workspace;
        RecordingInterface ui;
        ASSERT_EQ(qm::openLibrary(workspace, path.string(), ui), 1);
        const qm::GraphLibrary& library = workspace.library(1);
        EXPECT_GT(library.count, 0);
        EXPECT_EQ(library.count, announced) << "the count token must match the graphs in the file";
        const bool rejectedLibrary = path.filename().string().rfind("rejected", 0) == 0;

        for (qm::i32 entry = 1; entry <= library.count; ++entry) {
            const std::string name = library.entries[static_cast<std::size_t>(entry - 1)].name;
            SCOPED_TRACE(name);
            EXPECT_LE(name.size(), qm::maxNameLength);
            const auto expected = expectedFromName(name, rejectedLibrary);
            // Fatal because the lines below dereference expected.
            ASSERT_TRUE(expected) << "the name does not say what the graph is";
            // All entries go through the same slot one after another, so this also shows that a
            // rejected graph does not disturb the next choice.
            EXPECT_EQ(qm::chooseGraph(workspace, 1, entry, ui), expected->outcome);
            const qm::Graph& graph = workspace.graph(1);
            if (expected->outcome == ChooseOutcome::Accepted) {
                EXPECT_EQ(graph.shape, expected->shape);
                // The size noted by the index and the one read by the load must agree.
                EXPECT_EQ(graph.vertexCount, library.entries[static_cast<std::size_t>(entry - 1)].size);
                EXPECT_EQ(graph.listsRead(), graph.vertexCount) << "every list closed by its 0";
            }
        }
    }
}

} // namespace
