#pragma once
#include "core/file_identity.h"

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
    // Set when the report is one of the run's inputs (text::reportIsInput)
    // or another run writes it (text::reportInUse): then nothing was
    // created or changed.
    std::string refusal;
};

// What a report path names before a run opens it, for the front end's
// question: one of the run's `inputs` under any name, or a file another run
// is writing (refusal set: nothing may be written there, and nobody is
// asked about it), an existing regular file (whether to empty it is the
// user's to say), or neither. Standard output is neither.
struct ReportCheck {
    std::string refusal;
    bool exists = false;
};
ReportCheck checkReport(const std::string& path, std::span<const RunInput> inputs);

// Opens `path` for a run, emptying an existing regular file when `empty`
// (the user's Yes) and appending to it otherwise. A file that is one of
// `inputs`, by whatever name, is refused with text::reportIsInput, before it
// is opened and again once it is (so a file put there in between is caught
// too). A pipe is never opened (ENXIO: opening one would wait for a reader).
// A missing file is created, exclusively: one that appears meanwhile is
// appended to, never emptied without a Yes. A regular file is locked for
// the run before anything of it changes (an advisory write lock of the open
// file description, F_OFD_SETLK, held until closeReportFile): one that
// another run holds is refused with text::reportInUse, unchanged, so that
// two sections never interleave; a run lasts as long as its search, hours
// maybe, and a run that waited for it would look hung. standardOutputPath
// is standard output as the process has it: nothing is created, since
// nothing there can be overwritten; a regular file there is locked (and
// refused) as any report file is.
ReportOpening openReportFile(const std::string& path, std::span<const RunInput> inputs, bool empty);

// Writes `line`, its line end included, whole: returns 0, or the system's
// error number once whatever part of the line did reach the file has been
// cut off again, so that a report always ends with its last whole line.
int writeWholeLine(const ReportFile& file, std::string_view line);
// The same for many whole lines at once: what reached the file past the last
// line end that did is cut off again.
int writeWholeLines(const ReportFile& file, std::string_view lines);

// Returns 0 or the system's error number. Standard output is left open.
int closeReportFile(ReportFile& file);

// Why opening `path` failed with `errorNumber`, in the system's words, or in
// words about the link where those alone would mislead (a link to a file
// that cannot be created, a loop of links).
std::string reportOpenReason(const std::string& path, int errorNumber);

} // namespace qm
