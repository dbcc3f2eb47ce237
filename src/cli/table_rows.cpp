#include "table_rows.h"

#include <nlohmann/json.hpp>

#include <charconv>

namespace qm::cli {

namespace {

// The order matters: the header prints it from left to right, and append() picks JSON keys by
// position, so both branches there must follow it.
constexpr const char* fields[] = {"pattern_entry", "pattern_name",    "pattern_vertices", "target_entry",
                                  "target_name",   "target_vertices", "count",            "status"};

// The backslash is doubled as well, so that a name holding a real tab and one holding a backslash
// followed by "t" stay different in the output.
std::string tsvField(const std::string& name)
{
    std::string field;
    for (const char c : name) {
        switch (c) {
        case '\t': field += "\\t"; break;
        case '\n': field += "\\n"; break;
        case '\r': field += "\\r"; break;
        case '\\': field += "\\\\"; break;
        default: field += c;
        }
    }
    return field;
}

// The result includes its quotes. An indent of -1 keeps it on one line, and the replace handler
// keeps dump() from throwing on bytes that are not UTF-8.
std::string jsonString(const std::string& name)
{
    return nlohmann::json(name).dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::vector<std::string> namesOf(const TableLibrary& library, TableFormat format)
{
    std::vector<std::string> names;
    names.reserve(library.entries.size());
    for (const TableEntry& entry : library.entries)
        names.push_back(format == TableFormat::Tsv ? tsvField(entry.name) : jsonString(entry.name));
    return names;
}

// What stands around the fields of a JSON line, the keys included (more
// than a TSV line's tabs).
constexpr std::size_t keysLength = [] {
    std::size_t length = 4; // the status's quotes, "}" and the line end
    for (const char* field : fields)
        length += std::string_view(field).size() + 4;
    return length;
}();

// A row's bytes written in place at the end of a piece's text, which grows
// once a row: the rows of a table are most of its time once the counts are
// small.
class RowWriter {
public:
    // Room for `room` bytes at the end of `text`.
    RowWriter(std::string& text, std::size_t room) : text_(text), start_(text.size())
    {
        text.resize(start_ + room);
        out_ = text.data() + start_;
    }
    ~RowWriter() { text_.resize(static_cast<std::size_t>(out_ - text_.data())); }
    RowWriter(const RowWriter&) = delete;
    RowWriter& operator=(const RowWriter&) = delete;

    RowWriter& operator<<(std::string_view bytes)
    {
        out_ = std::copy(bytes.begin(), bytes.end(), out_);
        return *this;
    }
    RowWriter& operator<<(char c)
    {
        *out_++ = c;
        return *this;
    }
    RowWriter& operator<<(std::uint64_t value)
    {
        out_ = std::to_chars(out_, out_ + digitsAtMost, value).ptr;
        return *this;
    }
    RowWriter& operator<<(i32 value)
    {
        out_ = std::to_chars(out_, out_ + digitsAtMost, value).ptr;
        return *this;
    }

    static constexpr std::size_t digitsAtMost = 20;

private:
    std::string& text_;
    std::size_t start_;
    char* out_ = nullptr;
};

// The count field's text: digits, empty (TSV) or null (JSON) for a pair with
// no count.
struct CountText {
    std::uint64_t small = 0;
    std::string large; // past 64 bits
    std::string_view none;
    bool counted = false;

    CountText(const TableRow& row, TableFormat format)
    {
        if (row.status != PairStatus::Ok && row.status != PairStatus::Larger) {
            none = format == TableFormat::JsonLines ? "null" : "";
            return;
        }
        counted = true;
        if (const auto value = row.count.toUint64())
            small = *value;
        else
            // JSON numbers have no size limit; past 2^64 the digits stand as they are.
            large = decimalText(row.count);
    }
    std::size_t room() const { return std::max(RowWriter::digitsAtMost, std::max(large.size(), none.size())); }
};

RowWriter& operator<<(RowWriter& out, const CountText& count)
{
    if (!count.counted)
        return out << count.none;
    if (!count.large.empty())
        return out << std::string_view(count.large);
    return out << count.small;
}

} // namespace

TableRowText::TableRowText(TableFormat format, const TableLibrary& patterns, const TableLibrary& targets)
    : format_(format), patternNames_(namesOf(patterns, format)), targetNames_(namesOf(targets, format))
{
}

std::string TableRowText::header() const
{
    if (format_ == TableFormat::JsonLines)
        return {};
    std::string text;
    for (const char* field : fields)
        text.append(text.empty() ? "" : "\t").append(field);
    return text + '\n';
}

void TableRowText::append(std::string& text, const TableRow& row) const
{
    const std::string& patternName = patternNames_[static_cast<std::size_t>(row.patternEntry - 1)];
    const std::string& targetName = targetNames_[static_cast<std::size_t>(row.targetEntry - 1)];
    const CountText count(row, format_);
    const std::string_view status = statusWord(row.status);
    const std::size_t room = 4 * RowWriter::digitsAtMost + count.room() + patternName.size() + targetName.size()
                             + status.size() + keysLength;
    RowWriter out(text, room);
    if (format_ == TableFormat::Tsv) {
        out << row.patternEntry << '\t' << patternName << '\t' << row.pattern->vertexCount << '\t' << row.targetEntry
            << '\t' << targetName << '\t' << row.target->vertexCount << '\t' << count << '\t' << status << '\n';
        return;
    }
    const auto key = [&](int field) -> RowWriter& {
        return out << (field == 0 ? "{\"" : ",\"") << std::string_view(fields[field]) << "\":";
    };
    key(0) << row.patternEntry;
    key(1) << patternName;
    key(2) << row.pattern->vertexCount;
    key(3) << row.targetEntry;
    key(4) << targetName;
    key(5) << row.target->vertexCount;
    key(6) << count;
    key(7) << '"' << status << "\"}\n";
}

} // namespace qm::cli
