#pragma once

#include <string>
#include <string_view>

namespace qm {

// What `--version` prints, as GNU programs print it: the program and its
// version, then the copyright, the licence and the warranty.
inline std::string versionText(std::string_view program)
{
    return std::string(program) + " " QM_VERSION "\n"
           "Copyright (C) 2026-2027 The Quillmore developers\n"
           "License GPL-3.0-or-later <https://gnu.org/licenses/gpl.html>\n"
           "This is free software: you are free to change and redistribute it.\n"
           "There is NO WARRANTY, to the extent permitted by law.\n";
}

} // namespace qm
