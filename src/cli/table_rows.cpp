/*
 * Lays out count-table rows as text in one of two formats. Names are escaped once, when the object
 * is built, so that appending a row only copies them; numbers are formatted straight into the
 * caller's string. Because append() is const and changes nothing but that string, one object can
 * serve many rows.
 */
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

void appendNumber(std::string& text, std::int64_t value)
{
    // The longest 64-bit value, -9223372036854775808, takes 20 characters, so to_chars cannot run
    // out of room.
    char digits[24];
    text.append(digits, std::to_chars(digits, digits + sizeof digits, value).ptr);
}

void appendCount(std::string& text, const TableRow& row, TableFormat format)
{
    // A larger pattern still gets its count written as a number; the remaining statuses have none,
    // which TSV shows as an empty field.
    if (row.status != PairStatus::Ok && row.status != PairStatus::Larger) {
        if (format == TableFormat::JsonLines)
            text += "null";
        return;
    }
    if (const auto small = row.count.toUint64()) {
        char digits[24];
        text.append(digits, std::to_chars(digits, digits + sizeof digits, *small).ptr);
    } else {
        // JSON numbers have no size limit; past 2^64 the digits stand as they are.
        text += decimalText(row.count);
    }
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
    // Entry numbers start at 1 and the name vectors at 0. An entry must come from the library
    // given to the constructor for its side.
    const std::string& patternName = patternNames_[static_cast<std::size_t>(row.patternEntry - 1)];
    const std::string& targetName = targetNames_[static_cast<std::size_t>(row.targetEntry - 1)];
    if (format_ == TableFormat::Tsv) {
        appendNumber(text, row.patternEntry);
        text.append("\t").append(patternName).append("\t");
        appendNumber(text, row.pattern->vertexCount);
        text += '\t';
        appendNumber(text, row.targetEntry);
        text.append("\t").append(targetName).append("\t");
        appendNumber(text, row.target->vertexCount);
        text += '\t';
        appendCount(text, row, format_);
        text.append("\t").append(statusWord(row.status)).append("\n");
        return;
    }
    const auto key = [&](int field) { text.append(field == 0 ? "{\"" : ",\"").append(fields[field]).append("\":"); };
    key(0);
    appendNumber(text, row.patternEntry);
    key(1);
    text += patternName;
    key(2);
    appendNumber(text, row.pattern->vertexCount);
    key(3);
    appendNumber(text, row.targetEntry);
    key(4);
    text += targetName;
    key(5);
    appendNumber(text, row.target->vertexCount);
    key(6);
    appendCount(text, row, format_);
    key(7);
    text.append("\"").append(statusWord(row.status)).append("\"}\n");
}

} // namespace qm::cli
