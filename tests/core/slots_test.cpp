/*
 * Checks the two slots of a qm::Workspace, each holding a library and the graph chosen from it.
 * openLibrary fills a free slot, chooseGraph loads one entry and accepts or rejects it as a tree,
 * and rerootGraph then moves the root of an accepted tree. A rejected graph stays held in its
 * slot, so the state and not the presence of a graph decides what may be done with it. clearSlot
 * and releaseWorkspace give up what is held, whatever its state.
 */
#include "core/memory.h"
#include "core/messages.h"
#include "commands/slots.h"
#include "recording_interface.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace {

using qm::ChooseOutcome;
using qm::GraphState;
using qm::i32;

const std::string outcomes = std::string(QM_TEST_DATA_DIR) + "/choose_outcomes.drg";
const std::string twoGraphs = std::string(QM_TEST_DATA_DIR) + "/two_graphs_crlf.drg";

using Shown = std::vector<std::pair<std::string, std::string>>; // text, caption

// Keeps only the words and the order of the boxes, so that a whole sequence can be compared at
// once.
Shown shown(const RecordingInterface& ui)
{
    Shown result;
    for (const auto& m : ui.messages)
        result.emplace_back(m.text, m.caption);
    return result;
}

TEST(Workspace, StartsEmptyWithItsDefaults)
{
    const qm::Workspace workspace;
    EXPECT_EQ(workspace.defaultReportName, "report.rep");
    EXPECT_EQ(workspace.reportPath, "report.rep");
    EXPECT_EQ(workspace.editorPath, "");
    // The work folder is the root folder until initialiseWorkFolder has been called.
    EXPECT_EQ(workspace.workFolder, qm::Workspace::rootFolder());
    for (int k = 0; k < 2; ++k) {
        // The arrays count from 0, while loaded, state, library and graph take slot numbers from
        // 1; k = 0 is slot 1.
        EXPECT_FALSE(workspace.libraryLoaded[static_cast<std::size_t>(k)]);
        EXPECT_EQ(workspace.graphState[static_cast<std::size_t>(k)], GraphState::None);
        EXPECT_EQ(workspace.libraries[static_cast<std::size_t>(k)].count, 0);
        EXPECT_EQ(workspace.graphs[static_cast<std::size_t>(k)].vertexCount, 0);
    }
}

TEST(Workspace, WorkFolderIsTheCurrentFolderWithASeparator)
{
    qm::Workspace workspace;
    qm::initialiseWorkFolder(workspace);
    std::string expected = std::filesystem::current_path().string();
    // A current folder that is the root already ends with a separator, and adding another would
    // give "//".
    if (expected.back() != std::filesystem::path::preferred_separator)
        expected.push_back(std::filesystem::path::preferred_separator);
    EXPECT_EQ(workspace.workFolder, expected);
}

// The result is the number of the slot filled, 1 or 2, or 0 when both are taken. In that last case
// the libraries already held stay as they were.
TEST(Slots, OpenLibraryTakesTheFirstFreeSlot)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    EXPECT_EQ(qm::openLibrary(workspace, outcomes, ui), 1);
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Loading Library...", "Ready to work."}));
    // The progress goes back to 0 once the loading is over, so the next operation starts from an
    // empty bar.
    EXPECT_EQ(ui.progressPosition, 0);
    EXPECT_TRUE(workspace.loaded(1));
    EXPECT_EQ(workspace.library(1).count, 7);
    EXPECT_EQ(workspace.library(1).path, outcomes);

    EXPECT_EQ(qm::openLibrary(workspace, twoGraphs, ui), 2);
    EXPECT_EQ(workspace.library(2).count, 2);

    EXPECT_EQ(qm::openLibrary(workspace, twoGraphs, ui), 0) << "both slots hold a library";
    EXPECT_EQ(workspace.library(1).count, 7);

    qm::clearSlot(workspace, 1);
    EXPECT_EQ(qm::openLibrary(workspace, twoGraphs, ui), 1) << "a cleared slot 1 comes first again";
    EXPECT_EQ(workspace.library(1).count, 2);
    EXPECT_TRUE(ui.messages.empty());
}

TEST(Slots, OpenLibraryOfAMissingFileFillsTheSlotWithNothing)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    EXPECT_EQ(qm::openLibrary(workspace, std::string(QM_TEST_DATA_DIR) + "/missing.drg", ui), 1);
    // A slot counts as loaded even though the file was not there. Code that needs graphs therefore
    // has to look at the count as well.
    EXPECT_TRUE(workspace.loaded(1));
    EXPECT_EQ(workspace.library(1).count, 0);
    EXPECT_EQ(workspace.state(1), GraphState::None);
}

// One entry of the outcomes library with the state and the boxes that choosing it must lead to.
struct ChooseCase {
    const char* label;
    i32 entry;
    ChooseOutcome outcome;
    i32 vertexCount;
    Shown messages; // chooseGraph's own, then the warning
};

// These lists are defined before chooseCases because the table copies them while it is being
// built. The words are compared letter by letter, including the spelling of the first text.
const Shown asymmetricWarning = {{"Assymmetric data in the graph stream.", "Warning!"}};
const Shown notATreeWarning = {{"The chosen graph isn't a tree", "Warning!"}};
// The first box comes from chooseGraph itself, for a graph left with 0 vertices; the second comes
// from showChooseWarning.
const Shown errorInDataThenWarning = {{"Attention", "Error in data"}, {"The chosen graph isn't a tree", "Warning!"}};

// The entry numbers follow the order of the graphs in the data file. A size of 0 and a negative
// size end alike, with 0 vertices and two boxes, while the other rejected graphs keep the vertex
// count they were read with.
const ChooseCase chooseCases[] = {
    {"Chain3", 1, ChooseOutcome::Accepted, 3, {}},
    {"Asymmetric", 2, ChooseOutcome::Asymmetric, 2, asymmetricWarning},
    {"Triangle", 3, ChooseOutcome::NotATree, 3, notATreeWarning},
    {"SizeZero", 4, ChooseOutcome::NotATree, 0, errorInDataThenWarning},
    {"RepeatedNeighbour", 5, ChooseOutcome::NotATree, 2, notATreeWarning},
    {"TwoParts", 6, ChooseOutcome::NotATree, 4, notATreeWarning},
    {"NegativeSize", 7, ChooseOutcome::NotATree, 0, errorInDataThenWarning},
};

class ChooseCases : public ::testing::TestWithParam<ChooseCase> {};

TEST_P(ChooseCases, OutcomeStateAndMessages)
{
    const ChooseCase& c = GetParam();
    qm::Workspace workspace;
    RecordingInterface ui;
    ASSERT_EQ(qm::openLibrary(workspace, outcomes, ui), 1);
    // Drops the lines written while opening, so that only those of chooseGraph are compared below.
    ui.statuses.clear();

    const ChooseOutcome outcome = qm::chooseGraph(workspace, 1, c.entry, ui);
    EXPECT_EQ(outcome, c.outcome);
    // The chosen entry is noted for a rejected graph too.
    EXPECT_EQ(workspace.library(1).chosen, c.entry);
    EXPECT_EQ(ui.statuses, (std::vector<std::string>{"Loading Graph...", "Ready to work."}));
    EXPECT_EQ(ui.progressPosition, 0);

    const qm::Graph& graph = workspace.graph(1);
    EXPECT_EQ(graph.vertexCount, c.vertexCount);
    EXPECT_TRUE(graph.levels.empty()) << "levels are the picture's to build";
    if (c.outcome == ChooseOutcome::Accepted) {
        EXPECT_EQ(workspace.state(1), GraphState::Accepted);
        EXPECT_EQ(graph.root, 1);
        EXPECT_NE(graph.shape, qm::TreeShape::None);
    } else {
        EXPECT_EQ(workspace.state(1), GraphState::Rejected);
        EXPECT_EQ(graph.root, 0) << "a rejected graph is never rooted";
        EXPECT_EQ(graph.shape, qm::TreeShape::None);
    }

    // The warning is a separate call that works from the outcome alone. For an accepted graph it
    // adds no box, so the list stays empty.
    qm::showChooseWarning(outcome, ui);
    EXPECT_EQ(shown(ui), c.messages);
    // Each box is its text, its caption and an OK button, without an icon.
    for (const auto& m : ui.messages) {
        EXPECT_EQ(m.buttons, qm::MessageButtons::Ok);
        EXPECT_EQ(m.icon, qm::MessageIcon::None) << m.text;
    }
}

// The labels are used unchanged as case names, so they may hold only letters and digits; a space
// would need replacing first.
INSTANTIATE_TEST_SUITE_P(Entries, ChooseCases, ::testing::ValuesIn(chooseCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Vertex 1 names vertex 2 twice and vertex 2 names vertex 1 once. The counts still look like those
// of a tree: one component, and a cycle rank of 1 - 2 + 1 = 0. A decision based on these counts
// alone would accept the graph, so the repeat has to be noticed separately.
TEST(Slots, RepeatedNeighbourPassesTheCountsButIsNoTree)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    qm::openLibrary(workspace, outcomes, ui);
    EXPECT_EQ(qm::chooseGraph(workspace, 1, 5, ui), ChooseOutcome::NotATree);
    const qm::Graph& graph = workspace.graph(1);
    EXPECT_EQ(graph.componentCount, 1);
    EXPECT_EQ(graph.edgeCount, 1);
    EXPECT_EQ(graph.cycleRank, 0);
    EXPECT_EQ(graph.foEntries, (std::vector<i32>{2, 2, 1})) << "the runs stay as read";
}

TEST(Slots, ChoosingAgainReplacesTheHeldGraph)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    qm::openLibrary(workspace, outcomes, ui);
    ASSERT_EQ(qm::chooseGraph(workspace, 1, 1, ui), ChooseOutcome::Accepted);
    // Moves the root away from 1, so that the root 1 seen at the end must come from the new choice
    // and not from the old record.
    qm::rerootGraph(workspace, 1, 3, ui);
    EXPECT_EQ(workspace.graph(1).root, 3);

    EXPECT_EQ(qm::chooseGraph(workspace, 1, 2, ui), ChooseOutcome::Asymmetric);
    EXPECT_EQ(workspace.state(1), GraphState::Rejected);
    EXPECT_EQ(workspace.graph(1).vertexCount, 2);
    EXPECT_EQ(workspace.graph(1).root, 0);
    // One entry remains of the lists: vertex 1 names 2, but 2 does not name 1, which is what makes
    // the graph asymmetric. Nothing of the chain held before is left.
    EXPECT_EQ(workspace.graph(1).foEntries, (std::vector<i32>{2}));

    EXPECT_EQ(qm::chooseGraph(workspace, 1, 1, ui), ChooseOutcome::Accepted);
    EXPECT_EQ(workspace.state(1), GraphState::Accepted);
    EXPECT_EQ(workspace.graph(1).root, 1);
    EXPECT_EQ(workspace.graph(1).shape, qm::TreeShape::Chain);
    EXPECT_EQ(workspace.library(1).chosen, 1);
}

TEST(Slots, RerootOnlyMovesAnAcceptedTree)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    qm::openLibrary(workspace, outcomes, ui);
    // The same file may be held in both slots; each has its own library and graph.
    qm::openLibrary(workspace, outcomes, ui);
    ASSERT_EQ(qm::chooseGraph(workspace, 1, 1, ui), ChooseOutcome::Accepted);
    ASSERT_EQ(qm::chooseGraph(workspace, 2, 3, ui), ChooseOutcome::NotATree);

    qm::rerootGraph(workspace, 1, 2, ui);
    EXPECT_EQ(workspace.graph(1).root, 2);
    // Seen from its middle, the chain of three has the root above two leaves, so the height is 2,
    // counting the root itself. It remains a chain although the root now has two branches.
    EXPECT_EQ(workspace.graph(1).vertex(2).height, 2);
    EXPECT_EQ(workspace.graph(1).shape, qm::TreeShape::Chain);
    // The valid vertices are 1 to 3. A number outside them is ignored without a change, so the
    // root set above stays.
    for (i32 outside : {0, 4, -1}) {
        qm::rerootGraph(workspace, 1, outside, ui);
        EXPECT_EQ(workspace.graph(1).root, 2) << outside;
    }
    // Vertex 1 exists in this graph, so it is the rejected state that keeps the root at 0.
    qm::rerootGraph(workspace, 2, 1, ui);
    EXPECT_EQ(workspace.graph(2).root, 0);
}

// Follows the answer through a series of changes: it is true only while both slots hold accepted
// trees, and it turns false as soon as one is replaced by a rejected graph or cleared.
TEST(Slots, BothAcceptedNeedsTwoTrees)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    qm::openLibrary(workspace, outcomes, ui);
    qm::openLibrary(workspace, twoGraphs, ui);
    EXPECT_FALSE(qm::bothAccepted(workspace));
    qm::chooseGraph(workspace, 1, 1, ui);
    EXPECT_FALSE(qm::bothAccepted(workspace));
    qm::chooseGraph(workspace, 2, 2, ui);
    EXPECT_TRUE(qm::bothAccepted(workspace));
    qm::chooseGraph(workspace, 1, 3, ui);
    EXPECT_FALSE(qm::bothAccepted(workspace)) << "a rejected graph never counts";
    qm::chooseGraph(workspace, 1, 1, ui);
    EXPECT_TRUE(qm::bothAccepted(workspace));
    qm::clearSlot(workspace, 2);
    EXPECT_FALSE(qm::bothAccepted(workspace));
}

TEST(Slots, ClearReleasesBothHalvesAndIsHarmlessAgain)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    qm::openLibrary(workspace, outcomes, ui);
    // A rejected graph still holds its lists, so clearing must not depend on the state being
    // Accepted.
    qm::chooseGraph(workspace, 1, 3, ui); // rejected but held
    ASSERT_EQ(workspace.graph(1).vertexCount, 3);

    qm::clearSlot(workspace, 1);
    EXPECT_FALSE(workspace.loaded(1));
    EXPECT_EQ(workspace.state(1), GraphState::None);
    EXPECT_EQ(workspace.library(1).count, 0);
    EXPECT_TRUE(workspace.library(1).path.empty());
    EXPECT_EQ(workspace.graph(1).vertexCount, 0);
    EXPECT_TRUE(workspace.graph(1).foEntries.empty());

    // Clear, open again, clear again without choosing.
    qm::clearSlot(workspace, 1);
    EXPECT_EQ(qm::openLibrary(workspace, twoGraphs, ui), 1);
    // This time the slot has a library but no graph, so the release of the graph half meets an
    // empty record.
    qm::clearSlot(workspace, 1);
    EXPECT_FALSE(workspace.loaded(1));
    EXPECT_EQ(workspace.state(1), GraphState::None);
    EXPECT_EQ(workspace.library(1).count, 0);
    EXPECT_FALSE(workspace.loaded(2));
}

// Releases an empty workspace first, then one whose slots hold a rejected and an accepted graph,
// so neither the absence of data nor the state may matter.
TEST(Slots, ClosingReleasesWhatTheSlotsHold)
{
    qm::Workspace workspace;
    RecordingInterface ui;
    qm::releaseWorkspace(workspace); // nothing opened: nothing to release
    qm::openLibrary(workspace, outcomes, ui);
    qm::openLibrary(workspace, twoGraphs, ui);
    qm::chooseGraph(workspace, 1, 3, ui); // rejected
    qm::chooseGraph(workspace, 2, 1, ui); // accepted
    qm::releaseWorkspace(workspace);
    for (int slot = 1; slot <= 2; ++slot) {
        SCOPED_TRACE(slot);
        EXPECT_EQ(workspace.library(slot).count, 0);
        EXPECT_EQ(workspace.graph(slot).vertexCount, 0);
        EXPECT_TRUE(workspace.graph(slot).foEntries.empty());
    }
}

} // namespace
