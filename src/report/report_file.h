#pragma once
#include "core/file_identity.h"
#include "core/user_interface.h"

#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace qm {

// The report path that names standard output, as Unix tools take "-".
inline constexpr std::string_view standardOutputPath = "-";

// The report's file, open for appending, or the process's standard output.
struct ReportFile {
    int descriptor = -1;
    // A regular file, whose end can be cut back (a device's cannot).
    bool regular = false;
    // Standard output, which the program closes itself when it ends.
    bool standardOutput = false;
    // Its size once opened: 0 for a new or emptied file, and for standard
    // output.
    std::int64_t startSize = 0;
    // A description of the file of its own, holding the lock that keeps
    // other runs out while this one writes its section; -1 when there is
    // none (a device, a file system without locks).
    int lockDescriptor = -1;
};

// What opening a report came to: the file, or why there is none.
struct ReportOpening {
    ReportFile file;     // descriptor -1 unless opened
    int errorNumber = 0; // the system's reason when it could not be opened
    // Set when the report is one of the run's inputs: then nothing was
    // created, asked or changed, and the text has been shown through the
    // interface.
    std::string refusal;
};

// Opens `path` for a run. A file that is one of `inputs`, by whatever name,
// is refused with text::reportIsInput, before the overwrite question and
// again once it is open (so a file put there in between is caught too). A
// pipe is never opened (ENXIO: opening one would wait for a reader). A
// missing file is created. A regular file is then locked for the run
// (an advisory write lock of the open file description, F_OFD_SETLK, held
// until closeReportFile): one that another run holds is refused with
// text::reportInUse, unchanged, so that two sections never interleave; a
// run lasts as long as its search, hours maybe, and a run that waited for
// it would look hung. Only then, for an existing regular file, is the user
// asked text::reportExists (Yes empties it, anything else appends).
// standardOutputPath is standard output as the process has it: nothing is
// asked or created, since nothing there can be overwritten; a regular file
// there is locked (and refused) as any report file is.
ReportOpening openReportFile(const std::string& path, UserInterface& ui, std::span<const RunInput> inputs);

// Writes `line`, its line end included, whole: returns 0, or the system's
// error number once whatever part of the line did reach the file has been
// cut off again, so that a report always ends with its last whole line.
int writeWholeLine(const ReportFile& file, std::string_view line);

// Returns 0 or the system's error number. Standard output is left open.
int closeReportFile(ReportFile& file);

// Why opening `path` failed with `errorNumber`, in the system's words, or in
// words about the link where those alone would mislead (a link to a file
// that cannot be created, a loop of links).
std::string reportOpenReason(const std::string& path, int errorNumber);

} // namespace qm
