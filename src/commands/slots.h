#pragma once
#include "core/open_library.h"
#include "core/user_interface.h"
#include "core/workspace.h"
#include "counting/substitution_count.h"

#include <string>

namespace qm {

// The engine half of the library-slot commands; the window adds the widgets,
// the batch command its arguments.

// Reads the library at `path` into the first free slot (status and progress
// as for every load) and marks it loaded. Returns that slot, or 0 when both
// slots already hold a library.
int openLibrary(Workspace& workspace, const std::string& path, UserInterface& ui);

// The same into `slot` (1 or 2), which must hold no library: returns false,
// changing nothing, when it holds one. Any library of a regular file is
// read (openAnyLibrary); one that cannot be read is told to the user
// (caption "Warning!") and leaves the slot with an empty library, like a
// file that cannot be opened.
bool openLibraryInto(Workspace& workspace, int slot, const std::string& path, UserInterface& ui);

// The same with `options` (pipes, standard input, a format), for the batch
// command: a library that cannot be read (or a slot that holds one) leaves
// the slot as it was, and the reason is returned instead of shown. Empty
// when the library was opened.
std::string openLibraryInto(Workspace& workspace, int slot, const std::string& path, const OpenOptions& options,
                            UserInterface& ui);

enum class ChooseOutcome { Accepted, Asymmetric, NotATree };

// The checks a chosen graph goes through, on a graph just loaded: the lists
// must agree both ways and make a tree. Only checkTree's own "Error in data"
// box is shown.
ChooseOutcome checkGraph(Graph& graph, UserInterface& ui);

// What a choice does to the graph it loaded: the checks, then an accepted
// tree rooted at vertex 1 and classified (levels left to the caller).
ChooseOutcome acceptGraph(Graph& graph, UserInterface& ui);

// Releases the slot's graph, loads entry `entry` (1-based) of its library and
// checks it. An accepted tree is rooted at vertex 1 and classified (levels are
// left to the caller: the picture builds them), unless it is only to be
// counted and dropped: given `forCounting`, it is laid out for the count
// there instead, from the walk that checked it. Sets graphState. Shows only
// the checks' own "Error in data" box; the caller shows the warning for a
// rejected graph once its display is reset (showChooseWarning).
ChooseOutcome chooseGraph(Workspace& workspace, int slot, i32 entry, UserInterface& ui,
                          CountTarget* forCounting = nullptr);

// "Assymmetric data in the graph stream." or "The chosen graph isn't a tree",
// caption "Warning!"; nothing for Accepted.
void showChooseWarning(ChooseOutcome outcome, UserInterface& ui);

// Re-roots the slot's accepted tree at `root` (1-based).
void rerootGraph(Workspace& workspace, int slot, i32 root, UserInterface& ui);

// Empties both halves of the slot.
void clearSlot(Workspace& workspace, int slot);

// True when both slots hold accepted trees.
bool bothAccepted(Workspace& workspace);

} // namespace qm
