#pragma once
#include <QString>

#include <string>

namespace qm::ui {

// Where the library dialogs start: the working folder's "data" when it has
// one (the project folder, where `make run` starts the window); otherwise
// the sample libraries installed with the program, share/quillmore/data
// beside the bin folder of `executableFolder`, when they are there;
// otherwise the working folder's "data" all the same. `workFolder` ends with
// a separator, as the workspace keeps it.
std::string libraryDialogFolder(const std::string& workFolder, const QString& executableFolder);

// The same for the running program.
std::string libraryDialogFolder(const std::string& workFolder);

} // namespace qm::ui
