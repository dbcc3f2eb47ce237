#include "picture_file.h"

#include "core/replaced_output.h"
#include "core/in_order_run.h"
#include "picture/svg_writer.h"
#include "picture/tikz_writer.h"
#include "picture/tree_strokes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <functional>
#include <mutex>
#include <optional>
#include <thread>
#include <variant>
#include <vector>

#include <sys/resource.h>

namespace qm {

namespace {

using Outcome = PictureWritten::Outcome;
using picture::PictureFormat;

// At most this many stretches of an SVG file are made at once.
constexpr unsigned maxSvgThreads = 8;
// What a thread takes of the address space besides its stack: the arena
// the C library's allocator reserves for it.
constexpr std::uint64_t threadArena = std::uint64_t{64} << 20;

// The threads that make an SVG file's stretches beside the calling one:
// one a core, and under an address-space limit only as many as leave half
// of it to the picture (each thread's stack and arena count against it);
// none, and the calling thread makes them.
unsigned svgThreads()
{
    const unsigned cores = std::clamp(std::thread::hardware_concurrency(), 1U, maxSvgThreads);
    rlimit space{};
    if (::getrlimit(RLIMIT_AS, &space) != 0 || space.rlim_cur == RLIM_INFINITY)
        return cores;
    rlimit stack{};
    const std::uint64_t stackSize = ::getrlimit(RLIMIT_STACK, &stack) == 0 && stack.rlim_cur != RLIM_INFINITY
                                        ? stack.rlim_cur
                                        : std::uint64_t{8} << 20;
    return static_cast<unsigned>(std::min<std::uint64_t>(cores, space.rlim_cur / 2 / (stackSize + threadArena)));
}

std::string reasonOf(int error) { return std::strerror(error != 0 ? error : EIO); }

// A text format's parts: the head, a stretch's strokes appended to a text,
// the end.
struct TextParts {
    std::string head;
    std::function<void(std::string&, const picture::TreeStrokes&, i32, i32)> stretch;
    std::string_view end;
};

TextParts textParts(const PictureRequest& request)
{
    const picture::PictureSize size = picture::pictureSize(request.places);
    if (request.format == PictureFormat::Tikz)
        return {picture::tikzHead(size, request.title, request.style, request.standalone),
                [&request](std::string& text, const picture::TreeStrokes& strokes, i32 from, i32 to) {
                    picture::appendTikzStrokes(text, strokes, from, to, request.style, request.image, {}, request.names);
                },
                picture::tikzEnd(request.standalone)};
    return {picture::svgHead(size, request.title, request.style),
            [&request](std::string& text, const picture::TreeStrokes& strokes, i32 from, i32 to) {
                picture::appendSvgStrokes(text, strokes, from, to, request.style, request.image, {}, request.names);
            },
            picture::svgEnd()};
}

// The SVG or TikZ document through `put`: Written, Stopped, or CannotWrite
// when `put` failed.
Outcome writeText(const PictureRequest& request, UserInterface& ui, const picture::ByteSink& put)
{
    const TextParts parts = textParts(request);
    const picture::TreeStrokes strokes(request.tree, request.places);
    const i32 n = strokes.vertexCount();
    const i32 stretches = std::max(1, picture::stretchCount(n));
    ui.setProgressMaximum(stretches);
    if (!put(parts.head))
        return Outcome::CannotWrite;
    // The stretches' texts, their buffers used again once written: a
    // stretch is some hundreds of kilobytes.
    std::mutex spareMutex;
    std::vector<std::string> spare;
    const auto stretchText = [&](i32 stretch) {
        std::string text;
        {
            const std::lock_guard lock(spareMutex);
            if (!spare.empty()) {
                text = std::move(spare.back());
                spare.pop_back();
            }
        }
        const i32 from = stretch * picture::stretchVertices;
        parts.stretch(text, strokes, from, std::min(n, from + picture::stretchVertices));
        return text;
    };
    i32 delivered = 0;
    bool failed = false;
    // Written, and whether to go on.
    const auto deliver = [&](std::string& text) {
        if (!put(text)) {
            failed = true;
            return false;
        }
        text.clear();
        {
            const std::lock_guard lock(spareMutex);
            spare.push_back(std::move(text));
        }
        ui.stepProgress();
        return ++delivered == stretches || !ui.stopRequested();
    };
    const unsigned threads = svgThreads();
    if (threads == 0) {
        for (std::string text; delivered < stretches;) {
            text = stretchText(delivered);
            if (!deliver(text))
                break;
        }
    } else {
        i32 next = 0;
        runInOrder<i32, std::string>(
            threads, 2 * threads,
            [&]() -> std::optional<i32> {
                if (next >= stretches)
                    return std::nullopt;
                return next++;
            },
            [&](const i32& stretch) -> std::optional<std::string> { return stretchText(stretch); },
            [&](std::string& text) { return deliver(text); });
    }
    if (failed)
        return Outcome::CannotWrite;
    if (delivered < stretches)
        return Outcome::Stopped;
    return put(parts.end) ? Outcome::Written : Outcome::CannotWrite;
}

Outcome writeRaster(const PictureRequest& request, UserInterface& ui, const picture::ByteSink& put)
{
    switch (request.raster->write({request.tree, request.places, request.style, request.image, request.title},
                                  request.format, ui, put)) {
    case picture::RasterOutcome::Written: return Outcome::Written;
    case picture::RasterOutcome::Stopped: return Outcome::Stopped;
    case picture::RasterOutcome::SinkFailed: return Outcome::CannotWrite;
    case picture::RasterOutcome::NoMemory: return Outcome::PngNoMemory;
    }
    return Outcome::CannotWrite;
}

} // namespace

PictureWritten writeTreePicture(const PictureRequest& request, UserInterface& ui)
{
    const bool raster = picture::paintedByLibrary(request.format);
    if (raster && !request.raster)
        return {Outcome::NoRasterPainter, {}};
    const picture::PictureSize size = picture::pictureSize(request.places);
    if (request.format == PictureFormat::Png && !picture::pngFits(size))
        return {Outcome::PngTooLarge, {}};
    if ((request.format == PictureFormat::Pdf || request.format == PictureFormat::Tikz) && !picture::pdfFits(size))
        return {Outcome::PageTooLarge, {}};
    const auto draw = [&](const picture::ByteSink& put) {
        return raster ? writeRaster(request, ui, put) : writeText(request, ui, put);
    };

    if (request.path.empty()) {
        std::ostream& out = *request.standardOutput;
        // Whether the bytes went out is the front end's to tell, as for
        // every command's standard output.
        const Outcome outcome = draw([&](std::string_view bytes) {
            out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
            return out.good();
        });
        out.flush();
        return {outcome == Outcome::CannotWrite ? Outcome::Written : outcome, {}};
    }

    auto opened = ReplacedOutput::open(request.path);
    if (auto* reason = std::get_if<std::string>(&opened))
        return {Outcome::CannotWrite, *reason};
    ReplacedOutput& output = std::get<ReplacedOutput>(opened);
    int error = 0;
    const Outcome outcome = draw([&](std::string_view bytes) { return (error = output.write(bytes)) == 0; });
    if (outcome == Outcome::CannotWrite)
        return {outcome, reasonOf(error)};
    if (outcome != Outcome::Written)
        return {outcome, {}};
    if (const int failed = output.commit(); failed != 0)
        return {Outcome::CannotWrite, reasonOf(failed)};
    return {};
}

} // namespace qm
