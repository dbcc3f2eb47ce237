#include "workspace.h"

#include <filesystem>

namespace qm {

std::string Workspace::rootFolder() { return std::string(1, std::filesystem::path::preferred_separator); }

std::string currentWorkFolder()
{
    std::error_code error;
    std::string folder = std::filesystem::current_path(error).string();
    if (error || folder.empty())
        return Workspace::rootFolder();
    if (folder.back() != std::filesystem::path::preferred_separator)
        folder.push_back(std::filesystem::path::preferred_separator);
    return folder;
}

void initialiseWorkFolder(Workspace& workspace) { workspace.workFolder = currentWorkFolder(); }

void releaseWorkspace(Workspace& workspace)
{
    for (int slot = 1; slot <= 2; ++slot)
        if (workspace.loaded(slot))
            releaseLibrary(workspace.library(slot));
    for (int slot = 1; slot <= 2; ++slot)
        if (workspace.state(slot) != GraphState::None)
            releaseGraph(workspace.graph(slot));
}

} // namespace qm
