#include "core/messages.h"
#include "recording_interface.h"
#include "report/report.h"
#include "commands/comparison_report.h"
#include "front_end_run.h"
#include "test_folder.h"
#include "test_trees.h"

#include <gtest/gtest.h>

#include <cerrno>

#include <fcntl.h>
#include <unistd.h>

#include <ctime>
#include <filesystem>
#include <fstream>
#include <locale>
#include <string>
#include <vector>

using namespace qm;
using namespace std::chrono_literals;

namespace {

Clock::time_point localTime(int year, int month, int day, int hour, int minute, int second)
{
    std::tm tm{};
    tm.tm_year = year - 1900;
    tm.tm_mon = month - 1;
    tm.tm_mday = day;
    tm.tm_hour = hour;
    tm.tm_min = minute;
    tm.tm_sec = second;
    tm.tm_isdst = -1;
    return Clock::from_time_t(std::mktime(&tm));
}

// A locale that writes dates as d.m.yyyy and times as h.mm.ss.
struct DottedTimes : std::time_put<char> {
    iter_type do_put(iter_type out, std::ios_base& stream, char_type fill, const std::tm* when, char format,
                     char modifier) const override
    {
        const auto two = [](int value) { return (value < 10 ? "0" : "") + std::to_string(value); };
        std::string text;
        if (format == 'X')
            text = std::to_string(when->tm_hour) + "." + two(when->tm_min) + "." + two(when->tm_sec);
        else if (format == 'x')
            text = std::to_string(when->tm_mday) + "." + std::to_string(when->tm_mon + 1) + "."
                   + std::to_string(when->tm_year + 1900);
        else
            return std::time_put<char>::do_put(out, stream, fill, when, format, modifier);
        return std::copy(text.begin(), text.end(), out);
    }
};

const std::locale dotted(std::locale::classic(), new DottedTimes);

std::string crlf(const std::vector<std::string>& lines)
{
    std::string text;
    for (const auto& line : lines)
        text += line + "\r\n";
    return text;
}

class ReportFile : public ::testing::Test {
protected:
    void SetUp() override
    {
        const auto* info = ::testing::UnitTest::GetInstance()->current_test_info();
        folder = made.path();
        std::string file = std::string(info->test_suite_name()) + "-" + info->name() + ".rep";
        for (char& c : file)
            if (c == '/')
                c = '-';
        path = (folder / file).string();
        std::filesystem::remove(path);
        ws.reportPath = path;
        qmtest::putInSlot(ws, 1, qmtest::chainRuns(3), "Path3", "data/a.drg");
        qmtest::putInSlot(ws, 2, qmtest::starRuns(4, 1), "Star4", "data/b.drg");
    }

    // One section with a fixed body, times and locale; returns where its
    // lines begin in the file.
    std::int64_t writeSection(const std::vector<std::string>& body, int patternSlot = 1)
    {
        const OpenedReport opened = qmtest::openAsAsked(ws, ui);
        EXPECT_TRUE(opened.writer);
        if (!opened.writer)
            return -1;
        ReportWriter& report = *opened.writer;
        writeSectionHead(report, ws, patternSlot);
        for (const auto& line : body)
            report.line(line);
        closeReportSection(report, start, finish, std::locale::classic());
        return report.startOffset();
    }

    // A report opened for writing, appended to; nothing when it cannot be.
    static std::unique_ptr<ReportWriter> writerFor(const std::string& at) { return openReport(at, {}, false).writer; }

    std::vector<std::string> head(const std::string& lookingFor) const
    {
        return {"",
                "[New Section]",
                "    [Graph Data]",
                "       Library 1: data/a.drg",
                "         Graph 1: Path3",
                "         Type: Chain",
                "         Size:  3",
                "         Sides: 2",
                "       Library 2: data/b.drg",
                "         Graph 2: Star4",
                "         Type:  Star",
                "         Size:  4",
                "         Sides: 3",
                "    [End Graph Data]",
                lookingFor};
    }

    std::vector<std::string> section(const std::vector<std::string>& body,
                                     const std::string& lookingFor = " Looking for Embeddings of Path3 in Star4...") const
    {
        auto lines = head(lookingFor);
        lines.insert(lines.end(), body.begin(), body.end());
        lines.insert(lines.end(), {" Comparing started at: 03/04/24 13:05:09", " Comparing finished at: 03/04/24 14:06:10",
                                   " Time elapsed: 01:01:01", "[End of Section]"});
        return lines;
    }

    Workspace ws;
    RecordingInterface ui;
    test_support::TestFolder made;
    std::filesystem::path folder;
    std::string path;
    Clock::time_point start = localTime(2024, 3, 4, 13, 5, 9);
    Clock::time_point finish = localTime(2024, 3, 4, 14, 6, 10);
};

TEST_F(ReportFile, AWholeRunWritesHeadBodyAndTail)
{
    qmtest::RunSetup setup;
    setup.locale = std::locale::classic();
    std::vector<Clock::time_point> times{start, finish};
    setup.options.now = [&] {
        if (times.empty())
            return finish;
        const auto when = times.front();
        times.erase(times.begin());
        return when;
    };
    ASSERT_TRUE(qmtest::runComparison(ws, ui, 1, setup).outcome);
    EXPECT_TRUE(ui.messages.empty()) << "no question for a new file";
    EXPECT_EQ(qmtest::readFile(path), crlf(section({" Searching analytical Decision for Chain-to-Star Embedding...",
                                                    "",
                                                    "     1 2 3",
                                                    "    ------",
                                                    " 1)  2 1 3 ",
                                                    " 2)  2 1 4 ",
                                                    " 3)  3 1 2 ",
                                                    " 4)  3 1 4 ",
                                                    " 5)  4 1 2 ",
                                                    " 6)  4 1 3 ",
                                                    "_____________________________________",
                                                    "   6 Substitutions found."})));
}

TEST_F(ReportFile, ThePatternIsNamedFirst)
{
    writeSection({}, 2);
    EXPECT_EQ(qmtest::readFile(path), crlf(section({}, " Looking for Embeddings of Star4 in Path3...")));
}

TEST_F(ReportFile, AnEmptyNameWritesTheLabelAlone)
{
    ws.library(1).entries[0].name.clear();
    ws.library(2).chosen = 0;
    writeSection({});
    const auto lines = qmtest::reportLines(qmtest::readFile(path));
    ASSERT_GE(lines.size(), 15u);
    EXPECT_EQ(lines[4], "         Graph 1: ");
    EXPECT_EQ(lines[9], "         Graph 2: ");
    EXPECT_EQ(lines[14], " Looking for Embeddings of  in ...");
}

TEST_F(ReportFile, AnsweringNoAppendsYesStartsAnew)
{
    EXPECT_EQ(writeSection({"first"}), 0);
    const std::string first = crlf(section({"first"}));
    ASSERT_EQ(qmtest::readFile(path), first);

    ui.answers.push_back(MessageAnswer::No);
    EXPECT_EQ(writeSection({"second"}), static_cast<std::int64_t>(first.size())) << "appended after the first";
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0].text, "Report already exists. Overwrite it?");
    EXPECT_EQ(ui.messages[0].caption, "Attention");
    EXPECT_EQ(ui.messages[0].buttons, MessageButtons::YesNo);
    EXPECT_EQ(ui.messages[0].icon, MessageIcon::Information);
    EXPECT_EQ(qmtest::readFile(path), first + crlf(section({"second"})));

    ui.answers.push_back(MessageAnswer::Yes);
    EXPECT_EQ(writeSection({"third"}), 0) << "emptied";
    EXPECT_EQ(qmtest::readFile(path), crlf(section({"third"})));
}

// While one run writes its section the report is locked: another run, in
// this process or any, is refused before any question and changes nothing,
// whether it would append or start anew; once the section is closed the
// next run appends as ever.
TEST_F(ReportFile, AReportAnotherRunWritesIsRefusedUntouched)
{
    writeSection({"first"});
    const std::string first = crlf(section({"first"}));
    ui.answers.push_back(MessageAnswer::No);
    const OpenedReport holder = qmtest::openAsAsked(ws, ui);
    ASSERT_TRUE(holder.writer);
    writeSectionHead(*holder.writer, ws, 1);
    const std::string held = qmtest::readFile(path);

    // Another process sees the lock.
    const int probe = ::open(path.c_str(), O_RDWR);
    struct flock asked {};
    asked.l_type = F_WRLCK;
    ASSERT_EQ(::fcntl(probe, F_OFD_GETLK, &asked), 0);
    EXPECT_EQ(asked.l_type, F_WRLCK) << "held as a write lock of the whole file";
    ::close(probe);

    for (const MessageAnswer answer : {MessageAnswer::No, MessageAnswer::Yes}) {
        RecordingInterface second;
        second.answers.push_back(answer);
        const OpenedReport other = qmtest::openAsAsked(ws, second);
        EXPECT_FALSE(other.writer);
        EXPECT_FALSE(other.refusal.empty());
        ASSERT_EQ(second.messages.size(), 1u) << "refused before the question";
        EXPECT_EQ(second.messages[0].text,
                  "The report \"" + path + "\" is being written by another run; nothing was written.");
        EXPECT_EQ(second.messages[0].caption, "Warning!");
        EXPECT_EQ(qmtest::readFile(path), held);
    }

    holder.writer->line("second");
    closeReportSection(*holder.writer, start, finish, std::locale::classic());
    const std::string both = first + crlf(section({"second"}));
    EXPECT_EQ(qmtest::readFile(path), both);
    ui.answers.push_back(MessageAnswer::No);
    writeSection({"third"});
    EXPECT_EQ(qmtest::readFile(path), both + crlf(section({"third"})));
}

TEST_F(ReportFile, AFolderCountsAsNoFileAndCannotBeOpened)
{
    ws.reportPath = folder.string();
    const OpenedReport opened = qmtest::openAsAsked(ws, ui);
    EXPECT_FALSE(opened.writer);
    EXPECT_EQ(opened.errorNumber, EISDIR);
    EXPECT_TRUE(ui.messages.empty());
    // What a run writes when its report could not be opened.
    ReportWriter writer;
    EXPECT_FALSE(writer.isOpen());
    writer.line("dropped");
    writer.writeSubstitution(1, std::vector<i32>{1}, 1);
    EXPECT_FALSE(writer.writeFailed());
    writer.close();
}

// Lines of every length go out whole and in order in the writer's batches:
// short ones that wait for company, ones that fill a batch exactly or just
// pass it, and ones longer than a batch, which go alone.
TEST_F(ReportFile, LinesOfEveryLengthGoOutWholeAndInOrder)
{
    const auto writer = writerFor(path);
    ASSERT_TRUE(writer);
    std::string expected;
    for (std::size_t length : {std::size_t{0}, std::size_t{3}, ReportWriter::batchBytes * 3, std::size_t{1},
                               ReportWriter::batchBytes / 16, ReportWriter::batchBytes - 2, std::size_t{5},
                               ReportWriter::batchBytes - 9, ReportWriter::batchBytes - 1}) {
        const std::string text(length, 'x');
        writer->line(text);
        expected += text + "\r\n";
    }
    writer->close();
    EXPECT_FALSE(writer->writeFailed());
    EXPECT_EQ(qmtest::readFile(path), expected);
}

TEST_F(ReportFile, AFailedWriteIsNoticed)
{
    if (!std::filesystem::exists("/dev/full"))
        GTEST_SKIP() << "no device that refuses writes";
    ws.reportPath = "/dev/full";
    const OpenedReport opened = qmtest::openAsAsked(ws, ui);
    ASSERT_TRUE(opened.writer);
    EXPECT_TRUE(ui.messages.empty()) << "not a regular file: no question";
    ReportWriter& writer = *opened.writer;
    writer.line("lost");
    // The batch is written by the close at the latest.
    writer.close();
    EXPECT_TRUE(writer.writeFailed());
    EXPECT_EQ(writer.errorNumber(), ENOSPC);
}

TEST_F(ReportFile, TheWorkedExampleOfTwoBlocks)
{
    const auto writer = writerFor(path);
    ASSERT_TRUE(writer);
    const std::vector<std::vector<i32>> mappings{{5, 6, 7}, {7, 6, 5}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {1, 2, 3},
                                                 {1, 2, 3}, {1, 2, 3}, {1, 2, 3}, {11, 10, 9}, {10, 11, 12}};
    for (std::size_t k = 0; k < mappings.size(); ++k)
        writer->writeSubstitution(static_cast<i32>(k + 1), mappings[k], 12);
    writer->close();
    std::vector<std::string> expected{"", "      1  2  3", "    ---------", " 1)   5  6  7 ", " 2)   7  6  5 "};
    for (int s = 3; s <= 9; ++s)
        expected.push_back(" " + std::to_string(s) + ")   1  2  3 ");
    expected.insert(expected.end(), {" 10)  11 10  9 ", "", "       1  2  3", "     ---------", " 11)  10 11 12 "});
    EXPECT_EQ(qmtest::readFile(path), crlf(expected));
}

struct WidthCase {
    const char* name;
    i32 targetVertexCount;
    std::vector<i32> mapping;
    std::vector<std::string> lines;
};

class ColumnWidth : public ReportFile, public ::testing::WithParamInterface<WidthCase> {};

TEST_P(ColumnWidth, ColumnsAreAsWideAsTheTargetsVertexCount)
{
    const auto writer = writerFor(path);
    ASSERT_TRUE(writer);
    writer->writeSubstitution(1, GetParam().mapping, GetParam().targetVertexCount);
    writer->close();
    EXPECT_EQ(qmtest::readFile(path), crlf(GetParam().lines));
}

INSTANTIATE_TEST_SUITE_P(
    Targets, ColumnWidth,
    ::testing::Values(WidthCase{"Nine", 9, {9, 1}, {"", "     1 2", "    ----", " 1)  9 1 "}},
                      WidthCase{"Ten", 10, {9, 10}, {"", "      1  2", "    ------", " 1)   9 10 "}},
                      WidthCase{"Thousand", 1000, {9, 1000}, {"", "        1    2", "    ----------", " 1)     9 1000 "}},
                      WidthCase{"OneVertexPattern", 5, {3}, {"", "     1", "    --", " 1)  3 "}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(ReportFile, HeadersComeBeforeOneElevenTwentyOneNeverTenOrTwenty)
{
    struct Case {
        std::int64_t number;
        std::size_t indent; // 0: no header
    };
    // Numbers run past 2^31: a small pattern in a big tree has billions.
    const Case cases[] = {{1, 4},          {10, 0},         {11, 5},         {20, 0},         {21, 5},
                          {91, 5},         {100, 0},        {101, 6},        {1001, 7},       {10001, 8},
                          {100001, 9},     {1000001, 9},    {99999, 0},      {99991, 8},      {2000000001, 9},
                          {2147483648, 0}, {2147483651, 9}, {9288503851, 9}, {9288503857, 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        std::filesystem::remove(path);
        const auto writer = writerFor(path);
        ASSERT_TRUE(writer);
        writer->writeSubstitution(c.number, std::vector<i32>{1}, 1);
        writer->close();
        const auto lines = qmtest::reportLines(qmtest::readFile(path));
        const std::string line = " " + std::to_string(c.number) + ")  1 ";
        if (c.indent == 0) {
            EXPECT_EQ(lines, std::vector<std::string>{line});
        } else {
            EXPECT_EQ(lines, (std::vector<std::string>{"", std::string(c.indent, ' ') + " 1",
                                                       std::string(c.indent, ' ') + "--", line}));
        }
    }
}

// The report's sink: records prepared as a search thread prepares them,
// numbered lines as the run hands them over.
TEST_F(ReportFile, TheSinkWritesRecordsUnderTheirNumbers)
{
    const auto writer = writerFor(path);
    ASSERT_TRUE(writer);
    ReportSink sink(*writer, 3, 4);
    const auto take = [&](std::int64_t number, std::vector<i32> mapping) {
        std::string record(sink.recordSize(3, 4), '?');
        sink.prepare(mapping, record.data());
        EXPECT_TRUE(sink.take(number, record));
    };
    take(1, {4, 1, 2});
    take(2, {2, 1, 4});
    writer->close();
    EXPECT_EQ(qmtest::readFile(path), crlf({"", "     1 2 3", "    ------", " 1)  4 1 2 ", " 2)  2 1 4 "}));
}

// Numbers counted on one at a time gain their digits where they should,
// however they began.
TEST_F(ReportFile, CountedNumbersGainTheirDigits)
{
    const auto writer = writerFor(path);
    ASSERT_TRUE(writer);
    std::vector<std::int64_t> numbers;
    for (std::int64_t from : {std::int64_t{1}, std::int64_t{995}, std::int64_t{99998}, std::int64_t{9999999998}})
        for (std::int64_t k = from; k < from + 12; ++k)
            numbers.push_back(k);
    for (std::int64_t number : numbers)
        writer->writeSubstitution(number, std::vector<i32>{1}, 1);
    writer->close();
    std::vector<std::string> expected;
    for (std::int64_t number : numbers)
        expected.push_back(" " + std::to_string(number) + ")  1 ");
    std::vector<std::string> written;
    for (const std::string& line : qmtest::reportLines(qmtest::readFile(path)))
        if (line.find(')') != std::string::npos)
            written.push_back(line);
    EXPECT_EQ(written, expected);
}

TEST_F(ReportFile, TheNumbersRunOnPastTwoToTheThirtyOne)
{
    const auto writer = writerFor(path);
    ASSERT_TRUE(writer);
    ReportSink sink(*writer, 3, 4);
    std::string record(sink.recordSize(3, 4), '?');
    sink.prepare(std::vector<i32>{4, 1, 2}, record.data());
    EXPECT_TRUE(sink.take(2147483648, record));
    EXPECT_TRUE(sink.take(2147483649, record));
    writer->close();
    EXPECT_EQ(qmtest::readFile(path), crlf({" 2147483648)  4 1 2 ", " 2147483649)  4 1 2 "}));
}

TEST_F(ReportFile, ARunOfTwentyFiveHoursShowsTwentyFiveHours)
{
    finish = start + 25h;
    writeSection({});
    const auto lines = qmtest::reportLines(qmtest::readFile(path));
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines.end()[-2], " Time elapsed: 25:00:00");
}

TEST(ReportTimes, DateTimes)
{
    struct Case {
        const char* name;
        Clock::time_point when;
        const std::locale& locale;
        std::string text;
    };
    const Case cases[] = {
        {"Afternoon", localTime(2024, 3, 4, 13, 5, 9), std::locale::classic(), "03/04/24 13:05:09"},
        {"MidnightShowsTheDateAlone", localTime(2024, 3, 4, 0, 0, 0), std::locale::classic(), "03/04/24"},
        {"HalfASecondPastMidnight", localTime(2024, 3, 4, 0, 0, 0) + 500ms, std::locale::classic(),
         "03/04/24 00:00:00"},
        {"OneSecondPastMidnight", localTime(2024, 3, 4, 0, 0, 1), std::locale::classic(), "03/04/24 00:00:01"},
        {"LocaleForms", localTime(2024, 3, 4, 9, 5, 9), dotted, "4.3.2024 9.05.09"},
        {"LocaleMidnight", localTime(2024, 12, 31, 0, 0, 0), dotted, "31.12.2024"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(formatDateTime(c.when, c.locale), c.text);
    }
}

TEST(ReportTimes, ElapsedTimesAreDurations)
{
    struct Case {
        std::chrono::seconds elapsed;
        const std::locale& locale;
        std::string text;
    };
    const Case cases[] = {
        {0s, std::locale::classic(), "00:00:00"},       {59s, std::locale::classic(), "00:00:59"},
        {3661s, std::locale::classic(), "01:01:01"},    {25h, std::locale::classic(), "25:00:00"},
        {100h + 61s, std::locale::classic(), "100:01:01"}, {-5s, std::locale::classic(), "00:00:00"},
        {25h, dotted, "25.00.00"},                      {3661s, dotted, "1.01.01"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(formatElapsed(c.elapsed, c.locale), c.text);
    }
}

} // namespace
