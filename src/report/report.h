#pragma once
#include "core/graph.h"
#include "core/user_interface.h"
#include "core/workspace.h"
#include "report/line_writer.h"
#include "report/report_file.h"

#include <chrono>
#include <cstdint>
#include <locale>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qm {

// The report file of one run. Every line ends with CR LF and goes to the
// file in one piece (one write) as soon as the writer thread gets to it, so
// the file on disk holds the lines written so far, at most a small buffer
// behind the run, and only whole lines: a line the disk takes only in part
// (full, or a file-size limit) is cut off again, and no line after it is
// written. The run learns of a failed write a few lines later; close()
// writes whatever still waits.
class ReportWriter {
public:
    ReportWriter() = default;
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;
    ~ReportWriter();

    // Opens `path` as openReportFile does: refuses one of `inputs` (then
    // refused() is true and the user has been told), never opens a pipe,
    // creates a missing file and asks before emptying an existing one.
    // standardOutputPath writes to standard output, in the same whole
    // lines, with nothing refused or asked; close() leaves it open.
    // Returns false when the file is not open; every line is then dropped.
    bool open(const std::string& path, UserInterface& ui, std::span<const RunInput> inputs = {});
    bool isOpen() const { return file_.descriptor >= 0; }
    // True once a write to an open file has failed (disk full, I/O error).
    bool writeFailed() const { return writeFailed_ || (lines_ && lines_->failed()); }
    // True when the last open() failed. Both flags outlive close(), so a
    // front end can tell after the run that lines were lost.
    bool openFailed() const { return openFailed_; }
    // True when the last open() refused the file because the run reads it;
    // nothing was written. refusal() is what the user was told.
    bool refused() const { return !refusal_.empty(); }
    const std::string& refusal() const { return refusal_; }
    // The system's error number of the first failure since open(); 0 when
    // none, or when the system gave none.
    int errorNumber() const { return errorNumber_; }
    // Where the lines of the last open() begin in the file: its size then
    // (0 for a new or emptied file), so a viewer can show what this run
    // wrote. Outlives close().
    std::int64_t startOffset() const { return startOffset_; }

    // Writes `text` and ends the line.
    void line(std::string_view text);
    // Adds text to the line being written; it goes out with endReportLine().
    void write(std::string_view text);
    void endReportLine();

    // The block header before numbers 1, 11, 21, ..., then the numbered line
    // for `mapping`, columns as wide as the digits of targetVertexCount.
    // Numbers run past 2^31: a run may write billions of lines.
    void writeSubstitution(std::int64_t number, std::span<const i32> mapping, i32 targetVertexCount);

    // A line still being written is dropped.
    void close();

private:
    void fail(bool& flag, int errorNumber);
    // Writes one line that ends with its CR LF already.
    void writeEndedLine(std::string_view line);

    ReportFile file_;
    std::unique_ptr<LineWriter> lines_; // while the file is open
    std::string line_;    // the line being written
    std::string scratch_; // substitution lines, kept to spare an allocation per line
    struct BlockHeader {
        std::size_t indent = 0, columns = 0;
        i32 width = 0;
        std::string numbers, rule; // both rows with their line ends
    } header_;
    bool writeFailed_ = false;
    bool openFailed_ = false;
    std::string refusal_;
    int errorNumber_ = 0;
    std::int64_t startOffset_ = 0;
};

// The files a run over `workspace` reads, which its report must not be:
// each open library, as its path names it now (the next choice reads it
// there), and workspace.otherInputs.
std::vector<RunInput> runInputs(const Workspace& workspace);

// Opens the report at workspace.reportPath (with the overwrite question) and
// writes the head of the section: the graph data block of both slots and the
// "Looking for Embeddings" line, which names `pattern`'s slot first. Returns
// whether the file could be opened. A report that is one of runInputs() is
// refused (report.refused()): nothing is written, and the run is not to go on.
bool openReportSection(ReportWriter& report, Workspace& workspace, const Graph& pattern, UserInterface& ui);

// Writes the start, finish and elapsed lines and "[End of Section]", then
// closes the report.
void closeReportSection(ReportWriter& report, std::chrono::system_clock::time_point start,
                        std::chrono::system_clock::time_point finish, const std::locale& locale);

// The blanks that open the two header rows of the block starting at
// `number`: 4 below 10, one more per digit, 9 from 100000 on.
std::size_t indentWidth(std::int64_t number);

// The user's locale from the environment, or the classic one when the
// environment names none that exists.
std::locale userLocale();

// A date-time in the locale's short date, then (unless exactly midnight) one
// blank and the long time.
std::string formatDateTime(std::chrono::system_clock::time_point when, const std::locale& locale);

// A duration as hours (not wrapped at 24), minutes and seconds of two digits,
// joined by the locale's time separator.
std::string formatElapsed(std::chrono::seconds elapsed, const std::locale& locale);

} // namespace qm
