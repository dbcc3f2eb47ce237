#include "report.h"

#include "core/messages.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <ctime>
#include <iomanip>
#include <sstream>

namespace qm {

namespace {

std::string decimal(long long value) { return std::to_string(value); }

i32 digitCount(std::int64_t value)
{
    i32 digits = 1;
    for (; value >= 10; value /= 10)
        ++digits;
    return digits;
}

void appendRightAligned(std::string& out, std::int64_t value, i32 width)
{
    char buffer[24];
    const auto end = std::to_chars(buffer, buffer + sizeof buffer, value).ptr;
    const auto length = static_cast<i32>(end - buffer);
    if (length < width)
        out.append(static_cast<std::size_t>(width - length), ' ');
    out.append(buffer, end);
}

// Writes `value` in decimal right-aligned in the `width` characters that
// end just before `end`, blanks on the left; returns where it starts.
// (Substitution lines are most of a report: no string is grown for them.)
constexpr char digitPairs[] = "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
                               "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
                               "8081828384858687888990919293949596979899";

template <class Unsigned>
char* putRightAligned(char* end, Unsigned value, i32 width)
{
    char* start = end - width;
    // Two digits a step: the columns of a line are most of a report's bytes.
    while (value >= 100) {
        const auto pair = static_cast<std::size_t>(value % 100) * 2;
        value /= 100;
        *--end = digitPairs[pair + 1];
        *--end = digitPairs[pair];
    }
    if (value >= 10) {
        const auto pair = static_cast<std::size_t>(value) * 2;
        *--end = digitPairs[pair + 1];
        *--end = digitPairs[pair];
    } else {
        *--end = static_cast<char>('0' + value);
    }
    while (end > start)
        *--end = ' ';
    return end;
}

std::string chosenName(const Workspace& workspace, int slot)
{
    const GraphLibrary& library = workspace.libraries[static_cast<std::size_t>(slot - 1)];
    if (library.chosen < 1 || library.chosen > static_cast<i32>(library.entries.size()))
        return {};
    return library.entries[static_cast<std::size_t>(library.chosen - 1)].name;
}

std::tm localTime(std::time_t when)
{
    std::tm local{};
#if defined(_WIN32)
    localtime_s(&local, &when);
#else
    localtime_r(&when, &local);
#endif
    return local;
}

std::string putTime(const std::tm& when, const char* format, const std::locale& locale)
{
    std::ostringstream out;
    out.imbue(locale);
    out << std::put_time(&when, format);
    return out.str();
}

// How the locale writes a time of day: what stands between hours and
// minutes, and whether a one-digit hour gets a leading zero.
struct TimeForm {
    std::string separator = ":";
    bool padHours = true;
};

TimeForm timeForm(const std::locale& locale)
{
    std::tm sample{};
    sample.tm_hour = 1;
    sample.tm_min = 2;
    sample.tm_sec = 3;
    sample.tm_mday = 1;
    sample.tm_year = 100;
    const std::string text = putTime(sample, "%X", locale);

    TimeForm form;
    const auto isDigit = [](char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; };
    const auto hourStart = std::find_if(text.begin(), text.end(), isDigit);
    const auto hourEnd = std::find_if_not(hourStart, text.end(), isDigit);
    const auto minuteStart = std::find_if(hourEnd, text.end(), isDigit);
    if (hourStart == text.end() || minuteStart == text.end())
        return form;
    form.padHours = hourEnd - hourStart >= 2;
    form.separator.assign(hourEnd, minuteStart);
    return form;
}

} // namespace

ReportWriter::ReportWriter(const ReportFile& file)
    : file_(file), writer_(std::make_unique<BatchWriter>(file)), startOffset_(file.startSize)
{
}

ReportWriter::~ReportWriter() { close(); }

void ReportWriter::append(std::string_view lines)
{
    if (!isOpen() || writeFailed())
        return;
    if (batch_.empty()) {
        batch_.reserve(batchBytes + batchBytes / 8);
        batchSince_ = std::chrono::steady_clock::now();
    }
    batch_.append(lines);
    if (batch_.size() >= batchBytes)
        writeBatch();
}

void ReportWriter::writeBatch()
{
    // After a failure nothing more is written: a later, shorter batch could
    // still fit and leave a gap in the section.
    if (!batch_.empty() && writer_)
        writer_->write(batch_);
    batch_.clear();
}

void ReportWriter::flushIfDue()
{
    if (!batch_.empty() && std::chrono::steady_clock::now() - batchSince_ >= lingerLimit)
        writeBatch();
}

void ReportWriter::line(std::string_view text)
{
    if (!isOpen() || writeFailed())
        return;
    scratch_.assign(text);
    scratch_.append("\r\n");
    append(scratch_);
}

std::size_t ReportWriter::recordSize(std::size_t patternSize, i32 targetVertexCount)
{
    return patternSize * static_cast<std::size_t>(digitCount(targetVertexCount) + 1) + 2;
}

void ReportWriter::prepareRecord(std::span<const i32> mapping, i32 targetVertexCount, char* record)
{
    // An image is a vertex of the target, so it fits its column.
    const i32 width = digitCount(targetVertexCount);
    char* out = record;
    for (i32 vertex : mapping) {
        out += width;
        putRightAligned(out, static_cast<std::uint32_t>(std::clamp(vertex, 0, targetVertexCount)), width);
        *out++ = ' ';
    }
    *out++ = '\r';
    *out = '\n';
}

void ReportWriter::writeSubstitution(std::int64_t number, std::string_view record, std::size_t patternSize,
                                     i32 targetVertexCount)
{
    if (!isOpen() || writeFailed())
        return;
    if (number % 10 == 1) {
        // The header rows change only with the indent: kept between blocks.
        const i32 width = digitCount(targetVertexCount);
        const std::size_t indent = indentWidth(number);
        if (header_.indent != indent || header_.columns != patternSize || header_.width != width) {
            header_ = {indent, patternSize, width, "\r\n"};
            header_.rows.append(indent, ' ');
            for (std::size_t k = 1; k <= patternSize; ++k) {
                header_.rows.push_back(' ');
                appendRightAligned(header_.rows, static_cast<i32>(k), width);
            }
            header_.rows.append("\r\n");
            header_.rows.append(indent, ' ');
            header_.rows.append(patternSize * static_cast<std::size_t>(width + 1), '-');
            header_.rows.append("\r\n");
        }
        append(header_.rows);
    }
    // " N)  ", then the record.
    const std::string_view prefix = number_.next(number);
    if (!batch_.empty() && batch_.size() + prefix.size() + record.size() < batchBytes) {
        batch_.append(prefix);
        batch_.append(record);
    } else {
        append(std::string(prefix).append(record));
    }
    // The clock is read now and then, not for every line.
    if ((++sinceLastLook_ & 255) == 0)
        flushIfDue();
}

std::string_view ReportWriter::NumberText::next(std::int64_t next)
{
    // Most lines count on by one: the digits are counted up in place,
    // unless the carry runs past the first.
    bool counted = next == number + 1 && number > 0;
    if (counted) {
        std::size_t digit = length - 4; // the last digit, before ")  "
        for (;; --digit) {
            if (text[digit] != '9') {
                ++text[digit];
                break;
            }
            text[digit] = '0';
            if (digit == 1) {
                counted = false;
                break;
            }
        }
    }
    number = next;
    if (!counted) {
        char* out = text;
        *out++ = ' ';
        if (next >= 0) {
            const i32 width = digitCount(next);
            out += width;
            putRightAligned(out, static_cast<std::uint64_t>(next), width);
        } else {
            out = std::to_chars(out, text + sizeof text, next).ptr;
        }
        *out++ = ')';
        *out++ = ' ';
        *out++ = ' ';
        length = static_cast<std::size_t>(out - text);
    }
    return {text, length};
}

void ReportWriter::writeSubstitution(std::int64_t number, std::span<const i32> mapping, i32 targetVertexCount)
{
    if (!isOpen() || writeFailed())
        return;
    const bool imagesFit = std::all_of(mapping.begin(), mapping.end(),
                                       [&](i32 vertex) { return vertex >= 0 && vertex <= targetVertexCount; });
    std::string record;
    if (imagesFit) {
        record.resize(recordSize(mapping.size(), targetVertexCount));
        prepareRecord(mapping, targetVertexCount, record.data());
    } else {
        // Never in a run: the images as they are, however wide.
        for (i32 vertex : mapping) {
            appendRightAligned(record, vertex, digitCount(targetVertexCount));
            record.push_back(' ');
        }
        record.append("\r\n");
    }
    writeSubstitution(number, record, mapping.size(), targetVertexCount);
}

void ReportWriter::close()
{
    writeBatch();
    if (writer_) {
        if (const int error = writer_->finish(); error != 0 && !writeFailed_) {
            writeFailed_ = true;
            errorNumber_ = error;
        }
        writer_.reset();
    }
    if (const int error = closeReportFile(file_); error != 0 && !writeFailed_) {
        writeFailed_ = true;
        errorNumber_ = error;
    }
}

OpenedReport openReport(const std::string& path, std::span<const RunInput> inputs, bool empty)
{
    ReportOpening opening = openReportFile(path, inputs, empty);
    OpenedReport opened;
    opened.refusal = std::move(opening.refusal);
    opened.errorNumber = opening.errorNumber;
    if (opening.file.descriptor >= 0)
        opened.writer = std::make_unique<ReportWriter>(opening.file);
    return opened;
}

std::vector<RunInput> runInputs(const Workspace& ws)
{
    std::vector<RunInput> inputs;
    for (int slot = 1; slot <= 2; ++slot) {
        const auto k = static_cast<std::size_t>(slot - 1);
        if (!ws.libraryLoaded[k])
            continue;
        const std::string& path = ws.libraries[k].path;
        if (const auto identity = regularFileIdentity(path))
            inputs.push_back({text::libraryInput(path, slot), *identity});
    }
    inputs.insert(inputs.end(), ws.otherInputs.begin(), ws.otherInputs.end());
    return inputs;
}

std::size_t indentWidth(std::int64_t number)
{
    std::size_t blanks = 4;
    for (std::int64_t limit = 10; number >= limit && blanks < 9; limit *= 10)
        ++blanks;
    return blanks;
}

void writeSectionHead(ReportWriter& report, const Workspace& ws, int patternSlot)
{
    const std::string name1 = chosenName(ws, 1);
    const std::string name2 = chosenName(ws, 2);
    const Graph& graph1 = ws.graphs[0];
    const Graph& graph2 = ws.graphs[1];
    const bool patternIsGraph1 = patternSlot == 1;

    const auto labelled = [](std::string_view label, std::string_view value) {
        return std::string(label).append(value);
    };
    report.line("");
    report.line(text::newSection);
    report.line(text::graphData);
    report.line(labelled(text::library1Label, ws.libraries[0].path));
    report.line(labelled(text::graph1Label, name1));
    report.line(labelled(text::type1Label, shapeName(graph1.shape)));
    report.line(labelled(text::sizeLabel, decimal(graph1.vertexCount)));
    report.line(labelled(text::sidesLabel, decimal(graph1.edgeCount)));
    report.line(labelled(text::library2Label, ws.libraries[1].path));
    report.line(labelled(text::graph2Label, name2));
    report.line(labelled(text::type2Label, shapeName(graph2.shape)));
    report.line(labelled(text::sizeLabel, decimal(graph2.vertexCount)));
    report.line(labelled(text::sidesLabel, decimal(graph2.edgeCount)));
    report.line(text::endGraphData);
    report.line(labelled(text::lookingFor, patternIsGraph1 ? name1 : name2)
                    .append(text::lookingIn)
                    .append(patternIsGraph1 ? name2 : name1)
                    .append(text::lookingEnd));
}

void closeReportSection(ReportWriter& report, std::chrono::system_clock::time_point start,
                        std::chrono::system_clock::time_point finish, const std::locale& locale)
{
    const auto elapsed = std::chrono::duration_cast<std::chrono::seconds>(finish - start);
    report.line(std::string(text::startedAt) + formatDateTime(start, locale));
    report.line(std::string(text::finishedAt) + formatDateTime(finish, locale));
    report.line(std::string(text::timeElapsed) + formatElapsed(elapsed, locale));
    report.line(text::endOfSection);
    report.close();
}

std::locale userLocale()
{
    try {
        return std::locale("");
    } catch (const std::runtime_error&) {
        return std::locale::classic();
    }
}

std::string formatDateTime(std::chrono::system_clock::time_point when, const std::locale& locale)
{
    using namespace std::chrono;
    const auto whole = floor<seconds>(when);
    const std::tm local = localTime(system_clock::to_time_t(whole));
    std::string text = putTime(local, "%x", locale);
    const bool midnight = local.tm_hour == 0 && local.tm_min == 0 && local.tm_sec == 0 && whole == when;
    if (!midnight)
        text += ' ' + putTime(local, "%X", locale);
    return text;
}

std::string formatElapsed(std::chrono::seconds elapsed, const std::locale& locale)
{
    const TimeForm form = timeForm(locale);
    const long long total = std::max<long long>(0, elapsed.count());
    const long long hours = total / 3600;
    const long long minutes = total / 60 % 60;
    const long long seconds = total % 60;
    const auto twoDigits = [](long long value) {
        return (value < 10 ? "0" : "") + std::to_string(value);
    };
    return (form.padHours ? twoDigits(hours) : decimal(hours)) + form.separator + twoDigits(minutes)
           + form.separator + twoDigits(seconds);
}

} // namespace qm
