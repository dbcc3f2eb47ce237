#pragma once
#include "core/graph.h"
#include "core/workspace.h"
#include "report/batch_writer.h"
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

// The report file of one run. Every line ends with CR LF. Lines go to the
// file in whole-line batches of up to about a megabyte (one write(2) each,
// on the batch writer's thread), a batch as soon as it is full or its first
// line has waited a few milliseconds (flushIfDue), so the file on disk holds
// the lines written so far, at most a moment behind the run, and only whole
// lines: lines the disk takes only in part (full, or a file-size limit) are
// cut back to the last whole one, and nothing after them is written. The
// run learns of a failed write a batch later at the latest; close() writes
// what still waits.
class ReportWriter {
public:
    // Writes nowhere: every line is dropped (a report that could not be
    // opened, whose run goes on all the same).
    ReportWriter() = default;
    // Writes to `file`, closing it at the end (standard output stays open).
    explicit ReportWriter(const ReportFile& file);
    ReportWriter(const ReportWriter&) = delete;
    ReportWriter& operator=(const ReportWriter&) = delete;
    ~ReportWriter();

    bool isOpen() const { return file_.descriptor >= 0; }
    // True once a write has failed (disk full, I/O error); outlives close().
    bool writeFailed() const { return writeFailed_ || (writer_ && writer_->failed()); }
    // The system's error number of the first failure; 0 when none, or when
    // the system gave none.
    int errorNumber() const { return errorNumber_; }
    // Where this writer's lines begin in the file: its size when opened (0
    // for a new or emptied file), so a viewer can show what this run wrote.
    // Outlives close().
    std::int64_t startOffset() const { return startOffset_; }

    // Writes `text` and ends the line.
    void line(std::string_view text);

    // A substitution line is " N)  " and then a record: every image right-
    // aligned in as many characters as the target's vertex count has
    // digits, each followed by a blank, then the line end. recordSize() is
    // its length; prepareRecord() writes it, on any thread.
    static std::size_t recordSize(std::size_t patternSize, i32 targetVertexCount);
    static void prepareRecord(std::span<const i32> mapping, i32 targetVertexCount, char* record);
    // The block header before numbers 1, 11, 21, ..., then the numbered line
    // of a record prepared for `patternSize` images into a target of
    // `targetVertexCount`. Numbers run past 2^31: a run may write billions.
    void writeSubstitution(std::int64_t number, std::string_view record, std::size_t patternSize,
                           i32 targetVertexCount);
    // The same from the images themselves.
    void writeSubstitution(std::int64_t number, std::span<const i32> mapping, i32 targetVertexCount);

    // Writes the batch when its first line has waited long enough.
    void flushIfDue();
    // Writes what waits and closes the file.
    void close();

    // A batch is written once it holds this much.
    static constexpr std::size_t batchBytes = std::size_t{1} << 20;
    static constexpr auto lingerLimit = std::chrono::milliseconds(3);

private:
    // Adds bytes that end with a whole line to the batch.
    void append(std::string_view lines);
    void writeBatch();

    ReportFile file_;
    std::unique_ptr<BatchWriter> writer_; // while the file is open
    std::string batch_; // whole lines not yet handed to the writer
    std::chrono::steady_clock::time_point batchSince_;
    unsigned sinceLastLook_ = 0;
    std::string scratch_; // a substitution line made from its images
    // " N)  " of the last substitution line, counted on in place.
    struct NumberText {
        std::int64_t number = -1;
        char text[32] = {};
        std::size_t length = 0;
        // " number)  ": kept when it follows the last one.
        std::string_view next(std::int64_t number);
    } number_;
    struct BlockHeader {
        std::size_t indent = 0, columns = 0;
        i32 width = 0;
        std::string rows; // the empty line and both header rows, with their line ends
    } header_;
    bool writeFailed_ = false;
    int errorNumber_ = 0;
    std::int64_t startOffset_ = 0;
};

// A report opened for a run, or why it is not: one of the run's inputs
// (refusal: nothing was created or changed), or the system's reason
// (errorNumber).
struct OpenedReport {
    std::unique_ptr<ReportWriter> writer;
    std::string refusal;
    int errorNumber = 0;
};

// The one step that opens a report before a run (see openReportFile):
// `empty` is the user's answer to the overwrite question, which each front
// end asks its own way.
OpenedReport openReport(const std::string& path, std::span<const RunInput> inputs, bool empty);

// The files a run over `workspace` reads, which its report must not be:
// each open library, as its path names it now (the next choice reads it
// there), and workspace.otherInputs.
std::vector<RunInput> runInputs(const Workspace& workspace);

// The head of a section: the graph data block of both slots and the
// "Looking for Embeddings" line, which names the pattern's slot first.
void writeSectionHead(ReportWriter& report, const Workspace& workspace, int patternSlot);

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
