#include "picture_file.h"

#include "in_order_run.h"
#include "picture/svg_writer.h"
#include "picture/tree_strokes.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <optional>
#include <thread>
#include <utility>
#include <variant>

#include <fcntl.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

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

std::string reasonOf(int error) { return std::strerror(error); }

// The named file being written: a new file beside a regular file (or a name
// not there yet), renamed over it by commit(); anything else, a device or a
// pipe, written straight. A link is followed.
class PictureOutput {
public:
    static std::variant<PictureOutput, std::string> open(const std::string& path)
    {
        std::error_code failed;
        std::filesystem::path target = std::filesystem::weakly_canonical(path, failed);
        if (failed)
            target = path;
        struct stat existing {};
        const bool exists = ::stat(target.c_str(), &existing) == 0;
        if (exists && S_ISDIR(existing.st_mode))
            return reasonOf(EISDIR);
        if (exists && !S_ISREG(existing.st_mode)) {
            const int fd = ::open(target.c_str(), O_WRONLY | O_CLOEXEC);
            if (fd < 0)
                return reasonOf(errno);
            return PictureOutput(fd, {}, target.string());
        }
        std::string temporary =
            (target.parent_path() / ("." + target.filename().string() + ".XXXXXX")).string();
        const int fd = ::mkostemp(temporary.data(), O_CLOEXEC);
        if (fd < 0)
            return reasonOf(errno);
        const mode_t mask = ::umask(0);
        ::umask(mask);
        ::fchmod(fd, exists ? existing.st_mode & 07777 : 0666 & ~mask);
        return PictureOutput(fd, temporary, target.string());
    }

    PictureOutput(PictureOutput&& other) noexcept
        : fd_(std::exchange(other.fd_, -1)), temporary_(std::move(other.temporary_)), target_(std::move(other.target_))
    {
        other.temporary_.clear();
    }
    PictureOutput& operator=(PictureOutput&&) = delete;
    ~PictureOutput()
    {
        if (fd_ >= 0)
            ::close(fd_);
        if (!temporary_.empty())
            ::unlink(temporary_.c_str());
    }

    // 0 or the system's error number.
    int write(std::string_view bytes)
    {
        while (!bytes.empty()) {
            const ssize_t done = ::write(fd_, bytes.data(), bytes.size());
            if (done < 0 && errno == EINTR)
                continue;
            if (done < 0)
                return errno;
            bytes.remove_prefix(static_cast<std::size_t>(done));
        }
        return 0;
    }

    int commit()
    {
        const int fd = std::exchange(fd_, -1);
        if (::close(fd) != 0)
            return errno;
        if (!temporary_.empty() && ::rename(temporary_.c_str(), target_.c_str()) != 0)
            return errno;
        temporary_.clear();
        return 0;
    }

private:
    PictureOutput(int fd, std::string temporary, std::string target)
        : fd_(fd), temporary_(std::move(temporary)), target_(std::move(target))
    {
    }

    int fd_ = -1;
    std::string temporary_;
    std::string target_;
};

// The SVG document through `put`: Written, Stopped, or CannotWrite when
// `put` failed.
Outcome writeSvg(const PictureRequest& request, UserInterface& ui, const picture::ByteSink& put)
{
    const picture::TreeStrokes strokes(request.tree, request.places);
    const i32 n = strokes.vertexCount();
    const i32 stretches = std::max(1, picture::stretchCount(n));
    ui.setProgressMaximum(stretches);
    if (!put(picture::svgHead(picture::pictureSize(request.places), request.title, request.style)))
        return Outcome::CannotWrite;
    const auto stretchText = [&](i32 stretch) {
        const i32 from = stretch * picture::stretchVertices;
        return picture::svgStrokes(strokes, from, std::min(n, from + picture::stretchVertices), request.style);
    };
    i32 delivered = 0;
    bool failed = false;
    // Written, and whether to go on.
    const auto deliver = [&](const std::string& text) {
        if (!put(text)) {
            failed = true;
            return false;
        }
        ui.stepProgress();
        return ++delivered == stretches || !ui.stopRequested();
    };
    const unsigned threads = svgThreads();
    if (threads == 0) {
        while (delivered < stretches && deliver(stretchText(delivered))) {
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
    return put(picture::svgEnd()) ? Outcome::Written : Outcome::CannotWrite;
}

Outcome writeRaster(const PictureRequest& request, UserInterface& ui, const picture::ByteSink& put)
{
    switch (request.raster->write(request.tree, request.places, request.style, request.format, ui, put)) {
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
    const bool raster = request.format != PictureFormat::Svg;
    if (raster && !request.raster)
        return {Outcome::NoRasterPainter, {}};
    if (raster && !picture::pngFits(picture::pictureSize(request.places)))
        return {Outcome::PngTooLarge, {}};
    const auto draw = [&](const picture::ByteSink& put) {
        return raster ? writeRaster(request, ui, put) : writeSvg(request, ui, put);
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

    auto opened = PictureOutput::open(request.path);
    if (auto* reason = std::get_if<std::string>(&opened))
        return {Outcome::CannotWrite, *reason};
    PictureOutput& output = std::get<PictureOutput>(opened);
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
