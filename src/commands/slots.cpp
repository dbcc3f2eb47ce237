#include "commands/slots.h"

#include "analysis/checks.h"
#include "analysis/rooting.h"
#include "analysis/shape.h"
#include "core/graph_file_error.h"
#include "core/messages.h"

namespace qm {

int openLibrary(Workspace& workspace, const std::string& path, UserInterface& ui)
{
    const int slot = !workspace.loaded(1) ? 1 : !workspace.loaded(2) ? 2 : 0;
    if (slot == 0)
        return 0;
    openLibraryInto(workspace, slot, path, ui);
    return slot;
}

bool openLibraryInto(Workspace& workspace, int slot, const std::string& path, UserInterface& ui)
{
    if (workspace.loaded(slot))
        return false;
    if (const std::string problem = openLibraryInto(workspace, slot, path, OpenOptions{}, ui); !problem.empty()) {
        GraphLibrary empty;
        empty.path = path;
        workspace.library(slot) = std::move(empty);
        workspace.loaded(slot) = true;
        ui.showMessage(problem, text::warningCaption, MessageButtons::Ok, MessageIcon::None);
    }
    return true;
}

std::string openLibraryInto(Workspace& workspace, int slot, const std::string& path, const OpenOptions& options,
                            UserInterface& ui)
{
    if (workspace.loaded(slot))
        return "slot " + std::to_string(slot) + " already holds a library";
    ui.setStatus(text::loadingLibrary);
    ui.setProgressPosition(0);
    std::string problem;
    try {
        workspace.library(slot) = openAnyLibrary(path, options, ui);
        workspace.loaded(slot) = true;
    } catch (const GraphFileError& error) {
        problem = error.what();
    }
    ui.setStatus(text::ready);
    ui.setProgressPosition(0);
    return problem;
}

ChooseOutcome checkGraph(Graph& graph, UserInterface& ui)
{
    // A tree stored plainly is told by one walk, for both checks.
    if (recordPlainTree(graph))
        return ChooseOutcome::Accepted;
    if (!isSymmetric(graph))
        return ChooseOutcome::Asymmetric;
    if (!checkTree(graph, ui))
        return ChooseOutcome::NotATree;
    return ChooseOutcome::Accepted;
}

ChooseOutcome chooseGraph(Workspace& workspace, int slot, i32 entry, UserInterface& ui, CountTarget* forCounting)
{
    Graph& graph = workspace.graph(slot);
    if (workspace.state(slot) != GraphState::None) {
        releaseGraph(graph);
        workspace.state(slot) = GraphState::None;
    }
    GraphLibrary& library = workspace.library(slot);
    library.chosen = entry;

    ui.setProgressPosition(0);
    ui.setStatus(text::loadingGraph);
    graph = loadGraph(library, entry, ui);
    ui.setProgressPosition(0);
    ui.setStatus(text::ready);

    if (forCounting == nullptr) {
        const ChooseOutcome outcome = acceptGraph(graph, ui);
        workspace.state(slot) = outcome == ChooseOutcome::Accepted ? GraphState::Accepted : GraphState::Rejected;
        return outcome;
    }
    // The walk that tells a plain tree lays it out for the count as well.
    PlainTreeTest plain;
    const bool plainTree = recordPlainTree(graph, plain);
    const ChooseOutcome outcome = plainTree ? ChooseOutcome::Accepted : checkGraph(graph, ui);
    workspace.state(slot) = outcome == ChooseOutcome::Accepted ? GraphState::Accepted : GraphState::Rejected;
    if (outcome == ChooseOutcome::Accepted)
        *forCounting = plainTree ? prepareCountTarget(graph, plain.walked()) : prepareCountTarget(graph);
    return outcome;
}

ChooseOutcome acceptGraph(Graph& graph, UserInterface& ui)
{
    const ChooseOutcome outcome = checkGraph(graph, ui);
    if (outcome != ChooseOutcome::Accepted)
        return outcome;
    rootTree(graph, 1);
    classifyShape(graph);
    return ChooseOutcome::Accepted;
}

void showChooseWarning(ChooseOutcome outcome, UserInterface& ui)
{
    if (outcome == ChooseOutcome::Accepted)
        return;
    ui.showMessage(outcome == ChooseOutcome::Asymmetric ? text::asymmetric : text::notATree,
                   text::warningCaption, MessageButtons::Ok, MessageIcon::None);
}

void rerootGraph(Workspace& workspace, int slot, i32 root, UserInterface&)
{
    Graph& graph = workspace.graph(slot);
    if (workspace.state(slot) == GraphState::Accepted && root >= 1 && root <= graph.vertexCount)
        rootTree(graph, root);
}

void clearSlot(Workspace& workspace, int slot)
{
    releaseLibrary(workspace.library(slot));
    workspace.loaded(slot) = false;
    if (workspace.state(slot) != GraphState::None)
        releaseGraph(workspace.graph(slot));
    workspace.state(slot) = GraphState::None;
}

bool bothAccepted(Workspace& workspace)
{
    return workspace.state(1) == GraphState::Accepted && workspace.state(2) == GraphState::Accepted;
}

} // namespace qm
