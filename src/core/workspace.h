#pragma once
#include "file_identity.h"
#include "graph.h"
#include "library.h"

#include <array>
#include <string>
#include <vector>

namespace qm {

enum class GraphState { None = 0, Accepted = 1, Rejected = 2 };

struct Rect {
    i32 left = 0, top = 0, right = 0, bottom = 0;
};

// The program-wide state: two library slots, the graph chosen from each, and
// the paths the commands use. Slot k (1 or 2) is index k - 1.
struct Workspace {
    std::array<GraphLibrary, 2> libraries;
    std::array<bool, 2> libraryLoaded{};
    std::array<Graph, 2> graphs;
    std::array<GraphState, 2> graphState{GraphState::None, GraphState::None};
    std::string workFolder = rootFolder();
    std::string defaultReportName = "report.rep";
    std::string reportPath = defaultReportName;
    std::string editorPath;
    Rect pictureRect;
    // What the program reads besides the open libraries; a report is never
    // one of these nor a library (see openReportSection).
    std::vector<RunInput> otherInputs;

    GraphLibrary& library(int slot) { return libraries[static_cast<std::size_t>(slot - 1)]; }
    Graph& graph(int slot) { return graphs[static_cast<std::size_t>(slot - 1)]; }
    GraphState& state(int slot) { return graphState[static_cast<std::size_t>(slot - 1)]; }
    bool& loaded(int slot) { return libraryLoaded[static_cast<std::size_t>(slot - 1)]; }

    static std::string rootFolder();
};

// The current folder followed by the platform's separator, read whole; the
// root folder when it cannot be read.
std::string currentWorkFolder();

// What start-up does to the workspace: workFolder from the current folder.
void initialiseWorkFolder(Workspace& workspace);

// Releases what the slots hold, as the window does when it closes.
void releaseWorkspace(Workspace& workspace);

} // namespace qm
