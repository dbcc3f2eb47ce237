#include "report_sections.h"

#include "core/messages.h"

#include <QByteArrayView>
#include <QList>

#include <charconv>

namespace qm::ui {

namespace {

constexpr qint64 chunk = qint64{1} << 20;

QByteArray withoutLineEnd(QByteArray line)
{
    if (line.endsWith('\r'))
        line.chop(1);
    return line;
}

// The value after `label`, when the line starts with it.
std::optional<std::string> after(const QByteArray& line, std::string_view label)
{
    if (!line.startsWith(QByteArrayView(label.data(), static_cast<qsizetype>(label.size()))))
        return std::nullopt;
    return line.mid(static_cast<qsizetype>(label.size())).toStdString();
}

std::optional<i32> number(std::string_view text)
{
    i32 value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size())
        return std::nullopt;
    return value;
}

} // namespace

std::optional<SubstitutionLine> parseSubstitutionLine(const QByteArray& bytes)
{
    const QByteArray line = withoutLineEnd(bytes);
    if (!line.startsWith(' '))
        return std::nullopt;
    const qsizetype close = line.indexOf(')');
    if (close < 2)
        return std::nullopt;
    SubstitutionLine parsed;
    const std::string_view head(line.constData() + 1, static_cast<std::size_t>(close - 1));
    const auto [end, error] = std::from_chars(head.data(), head.data() + head.size(), parsed.number);
    if (error != std::errc() || end != head.data() + head.size() || parsed.number < 1)
        return std::nullopt;
    const char* at = line.constData() + close + 1;
    const char* const stop = line.constData() + line.size();
    // Vertex numbers, each after blanks; the line ends with one.
    while (at < stop) {
        if (*at != ' ')
            return std::nullopt;
        while (at < stop && *at == ' ')
            ++at;
        if (at == stop)
            break;
        i32 vertex = 0;
        const auto [next, bad] = std::from_chars(at, stop, vertex);
        if (bad != std::errc() || vertex < 1)
            return std::nullopt;
        parsed.mapping.push_back(vertex);
        at = next;
    }
    if (parsed.mapping.empty() || !line.endsWith(' '))
        return std::nullopt;
    return parsed;
}

std::optional<SectionHead> sectionHeadBefore(const TextReader& reader, qint64 offset, std::size_t patternSize,
                                             const std::atomic<bool>& cancelled)
{
    // Back to the last "\n[New Section]" line before the offset.
    const QByteArray marker = QByteArray("\n") + QByteArray(text::newSection.data(),
                                                            static_cast<qsizetype>(text::newSection.size()));
    qint64 found = -1;
    QByteArray buffer;
    for (qint64 end = std::min(offset, reader.size()); end > 0 && found < 0;) {
        if (cancelled)
            return std::nullopt;
        const qint64 from = std::max<qint64>(0, end - chunk);
        // Overlapping the chunk after it by a marker's length.
        const qint64 length = std::min(reader.size(), end + marker.size()) - from;
        buffer.resize(length);
        buffer.resize(reader.read(from, buffer.data(), length));
        for (qsizetype at = buffer.lastIndexOf(marker); at >= 0; at = buffer.lastIndexOf(marker, at - 1)) {
            const qint64 start = from + at + 1;
            const qsizetype after = at + marker.size();
            const bool wholeLine = after >= buffer.size() || buffer[after] == '\n' || buffer[after] == '\r';
            if (start <= offset && wholeLine) {
                found = start;
                break;
            }
            if (at == 0)
                break;
        }
        end = from;
    }
    if (found < 0)
        return std::nullopt;

    // Its next fourteen lines.
    QByteArray head(16 * 1024, '\0');
    head.resize(reader.read(found, head.data(), head.size()));
    QList<QByteArray> lines = head.split('\n');
    if (lines.size() < 15)
        return std::nullopt;
    for (QByteArray& line : lines)
        line = withoutLineEnd(line);
    SectionHead section;
    const auto library1 = after(lines[2], text::library1Label);
    const auto graph1 = after(lines[3], text::graph1Label);
    const auto size1 = after(lines[5], text::sizeLabel);
    const auto library2 = after(lines[7], text::library2Label);
    const auto graph2 = after(lines[8], text::graph2Label);
    const auto size2 = after(lines[10], text::sizeLabel);
    const auto looking = after(lines[13], text::lookingFor);
    if (!library1 || !graph1 || !size1 || !library2 || !graph2 || !size2 || !looking)
        return std::nullopt;
    section.library[0] = *library1;
    section.library[1] = *library2;
    section.graph[0] = *graph1;
    section.graph[1] = *graph2;
    section.size[0] = number(*size1).value_or(0);
    section.size[1] = number(*size2).value_or(0);
    // "P in T...": names hold no blanks.
    std::string names = *looking;
    if (names.ends_with(text::lookingEnd))
        names.resize(names.size() - text::lookingEnd.size());
    const std::size_t in = names.find(text::lookingIn);
    const std::string pattern = in == std::string::npos ? std::string() : names.substr(0, in);
    const std::string target = in == std::string::npos ? std::string() : names.substr(in + text::lookingIn.size());
    const bool forward = pattern == section.graph[0] && target == section.graph[1];
    const bool backward = pattern == section.graph[1] && target == section.graph[0];
    const auto patternVertices = static_cast<i32>(patternSize);
    if (forward != backward)
        section.targetSlot = forward ? 2 : 1;
    else if (section.size[1] == patternVertices && section.size[0] != patternVertices)
        section.targetSlot = 1;
    else
        section.targetSlot = 2;
    return section;
}

} // namespace qm::ui
