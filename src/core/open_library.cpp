#include "open_library.h"

#include "formats/edge_list.h"
#include "formats/nauty_lines.h"
#include "graph_file_error.h"
#include "input_file.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <limits>
#include <streambuf>

#include <unistd.h>

namespace qm {

namespace {

// Bytes in memory as a seekable stream buffer, without a copy.
class MemoryBuffer : public std::streambuf {
public:
    explicit MemoryBuffer(std::string_view bytes)
    {
        char* data = const_cast<char*>(bytes.data()); // only ever read
        setg(data, data, data + bytes.size());
    }

protected:
    pos_type seekoff(off_type offset, std::ios_base::seekdir from, std::ios_base::openmode which) override
    {
        const off_type size = egptr() - eback();
        const off_type base = from == std::ios_base::beg ? 0 : from == std::ios_base::cur ? gptr() - eback() : size;
        const off_type target = base + offset;
        if (!(which & std::ios_base::in) || target < 0 || target > size)
            return pos_type(off_type(-1));
        setg(eback(), eback() + target, egptr());
        return pos_type(target);
    }
    pos_type seekpos(pos_type position, std::ios_base::openmode which) override
    {
        return seekoff(off_type(position), std::ios_base::beg, which);
    }
};

constexpr std::size_t sniffBytes = 64 * 1024;

} // namespace

std::shared_ptr<const std::string> readWhole(std::istream& in)
{
    auto bytes = std::make_shared<std::string>();
    std::streambuf* buffer = in.good() ? in.rdbuf() : nullptr;
    if (buffer == nullptr)
        return bytes;
    constexpr std::size_t block = std::size_t{1} << 20;
    try {
        for (;;) {
            const std::size_t had = bytes->size();
            bytes->resize(had + block);
            const std::streamsize got = buffer->sgetn(bytes->data() + had, static_cast<std::streamsize>(block));
            bytes->resize(had + static_cast<std::size_t>(std::max<std::streamsize>(got, 0)));
            if (got <= 0)
                break;
        }
    } catch (const std::ios_base::failure&) {
        // A read error ends the input, as the end of the file would.
    }
    bytes->shrink_to_fit();
    return bytes;
}

namespace {

std::string firstBytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::string start(sniffBytes, '\0');
    in.read(start.data(), static_cast<std::streamsize>(start.size()));
    start.resize(static_cast<std::size_t>(std::max<std::streamsize>(in.gcount(), 0)));
    return start;
}

GraphFileError openError(const std::string& path, const std::string& why)
{
    return GraphFileError("cannot open the library " + path + ": " + why);
}

// The lines of a text in memory, with their offsets and numbers.
class TextLines {
public:
    explicit TextLines(std::string_view text) : text_(text)
    {
        if (text_.starts_with(byteOrderMark))
            next_ = byteOrderMark.size();
    }

    bool next()
    {
        if (next_ >= text_.size())
            return false;
        start_ = next_;
        const std::size_t end = std::min(text_.find('\n', next_), text_.size());
        line_ = text_.substr(start_, end - start_);
        if (line_.ends_with('\r'))
            line_.remove_suffix(1);
        next_ = end + 1;
        ++number_;
        return true;
    }
    std::string_view line() const { return line_; }
    std::int64_t offset() const { return static_cast<std::int64_t>(start_); }
    std::int64_t number() const { return number_; }
    // Continues from `offset` as if it were the start of a line.
    void seek(std::size_t offset) { next_ = offset; }

private:
    std::string_view text_;
    std::string_view line_;
    std::size_t start_ = 0;
    std::size_t next_ = 0;
    std::int64_t number_ = 0;
};

std::string_view withoutTrailingBlanks(std::string_view line)
{
    while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
        line.remove_suffix(1);
    return line;
}

void addEntry(GraphLibrary& library, std::int64_t position, i32 size)
{
    if (library.entries.size() >= static_cast<std::size_t>(std::numeric_limits<i32>::max()))
        throw GraphFileError(library.path + ": holds more graphs than " + std::to_string(std::numeric_limits<i32>::max()));
    library.entries.push_back({generatedName("G", static_cast<std::int64_t>(library.entries.size()) + 1), position, size});
}

void indexNautyLines(GraphLibrary& library, std::string_view text, UserInterface& ui)
{
    TextLines lines(text);
    while (lines.next()) {
        ui.stepProgress();
        const NautyLine checked = checkNautyLine(withoutTrailingBlanks(lines.line()));
        if (!checked.problem.empty())
            throw GraphFileError(library.path, lines.number(), checked.problem);
        if (!checked.blank)
            addEntry(library, lines.offset(), checked.vertices);
    }
}

// Each block is read whole, so that a malformed line is found on opening.
void indexEdgeList(GraphLibrary& library, std::string_view text, int base, UserInterface& ui)
{
    TextLines lines(text);
    EdgeListBuilder block(base);
    Graph graph;
    std::int64_t blockOffset = 0, blockLine = 0;
    const auto endBlock = [&] {
        if (std::string problem = block.finish(graph); !problem.empty())
            throw GraphFileError(library.path, blockLine, problem);
        addEntry(library, blockOffset, graph.vertexCount);
    };
    while (lines.next()) {
        ui.stepProgress();
        const EdgeLine kind = edgeLineKind(lines.line());
        if (kind == EdgeLine::Blank && !block.empty())
            endBlock();
        if (kind != EdgeLine::Content)
            continue;
        if (block.empty()) {
            blockOffset = lines.offset();
            blockLine = lines.number();
        }
        if (std::string problem = block.add(lines.line()); !problem.empty())
            throw GraphFileError(library.path, lines.number(), problem);
    }
    if (!block.empty())
        endBlock();
}

} // namespace

std::string streamOpenError(const std::string& path)
{
    if (path == "-")
        return {};
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (!error && std::filesystem::is_fifo(status)) {
        // Not opened to see: a writer waiting for a reader would take that
        // open for the reader, and write into a pipe that then has none.
        if (::access(path.c_str(), R_OK) != 0)
            return std::strerror(errno);
        return {};
    }
    if (!error && std::filesystem::exists(status) && !std::filesystem::is_regular_file(status)
        && !std::filesystem::is_directory(status))
        return "Not a regular file or a pipe";
    return libraryOpenError(path);
}

GraphLibrary openAnyLibrary(const std::string& path, const OpenOptions& options, UserInterface& ui)
{
    const bool standardInput = options.streams && path == "-";
    std::error_code error;
    const bool regular = !standardInput && std::filesystem::is_regular_file(path, error);
    if (!options.streams && !regular)
        return readLibraryIndex(path, ui); // an empty library, as for any file that cannot be read
    if (options.streams)
        if (const std::string why = streamOpenError(path); !why.empty())
            throw openError(path, why);

    std::shared_ptr<const std::string> bytes;
    if (regular) {
        std::optional<GraphFormat> format = options.read.format;
        if (!format)
            format = formatOfExtension(path);
        if (!format)
            format = formatOfContent(firstBytes(path));
        if (*format == GraphFormat::Drg)
            return readLibraryIndex(path, ui);
        std::ifstream in(path, std::ios::binary);
        bytes = readWhole(in);
    } else if (options.cache != nullptr && options.cache->contains(path)) {
        bytes = options.cache->at(path);
    } else {
        if (standardInput) {
            if (options.standardInput == nullptr)
                throw openError(path, "no standard input");
            bytes = readWhole(*options.standardInput);
        } else {
            // A pipe: a stop ends the wait for its writer, and the open.
            auto opened = InputFile::open(path, [&ui] { return ui.stopRequested(); });
            if (const auto* why = std::get_if<std::string>(&opened))
                throw openError(path, *why);
            InputFile& file = *std::get<std::unique_ptr<InputFile>>(opened);
            std::istream in(&file);
            bytes = readWhole(in);
            if (file.stopped())
                throw openError(path, "stopped");
        }
        if (options.cache != nullptr)
            (*options.cache)[path] = bytes;
    }
    return openLibraryBytes(path, std::move(bytes), options.read, ui);
}

GraphLibrary openLibraryBytes(const std::string& path, std::shared_ptr<const std::string> bytes,
                              const ReadOptions& read, UserInterface& ui)
{
    auto text = std::make_shared<LibraryText>();
    text->format = readFormat(read, path == "-" ? std::string() : path, std::string_view(*bytes).substr(0, sniffBytes));
    text->base = read.base;
    text->bytes = std::move(bytes);
    return indexLibraryText(path, std::move(text), ui);
}

GraphLibrary indexLibraryText(const std::string& path, std::shared_ptr<const LibraryText> text, UserInterface& ui)
{
    const std::string_view bytes = *text->bytes;
    GraphLibrary library;
    switch (text->format) {
    case GraphFormat::Drg: {
        MemoryBuffer buffer(bytes);
        std::istream in(&buffer);
        library = readLibraryIndex(in, path, ui);
        break;
    }
    case GraphFormat::Graph6:
    case GraphFormat::Sparse6:
    case GraphFormat::Edges: {
        library.path = path;
        const auto lines = std::count(bytes.begin(), bytes.end(), '\n') + 1;
        ui.setProgressMaximum(static_cast<int>(std::min<std::int64_t>(lines, std::numeric_limits<int>::max())));
        if (text->format == GraphFormat::Edges)
            indexEdgeList(library, bytes, text->base, ui);
        else
            indexNautyLines(library, bytes, ui);
        library.count = static_cast<i32>(library.entries.size());
        break;
    }
    case GraphFormat::Dot: throw GraphFileError(path + ": DOT files are written, not read");
    }
    library.text = std::move(text);
    return library;
}

Graph loadGraph(const LibraryText& text, std::optional<std::int64_t> position, UserInterface& ui)
{
    const std::string_view bytes = *text.bytes;
    Graph graph;
    if (!position || *position < 0 || static_cast<std::size_t>(*position) > bytes.size()) {
        ui.setProgressMaximum(0);
        return graph;
    }
    if (text.format == GraphFormat::Drg) {
        MemoryBuffer buffer(bytes);
        std::istream in(&buffer);
        return loadGraph(in, position, ui);
    }
    TextLines lines(bytes);
    lines.seek(static_cast<std::size_t>(*position));
    // Checked when the library was opened; a position that was not found
    // there reads as nothing.
    if (text.format == GraphFormat::Edges) {
        EdgeListBuilder block(text.base);
        while (lines.next() && edgeLineKind(lines.line()) != EdgeLine::Blank)
            if (edgeLineKind(lines.line()) == EdgeLine::Content && !block.add(lines.line()).empty())
                break;
        if (!block.finish(graph).empty())
            resetGraph(graph);
    } else if (lines.next()) {
        const NautyLine checked = checkNautyLine(withoutTrailingBlanks(lines.line()));
        if (checked.problem.empty() && !checked.blank)
            NautyCodec().decode(checked, graph);
    }
    ui.setProgressMaximum(graph.vertexCount);
    ui.stepProgress(graph.vertexCount);
    return graph;
}

} // namespace qm
