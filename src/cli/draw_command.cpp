#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"
#include "commands/picture_file.h"
#include "core/memory.h"
#include "picture/picture_texts.h"
#include "picture/raster_plugin.h"
#include "picture/tree_places.h"
#include "picture/tree_snapshot.h"
#include "read_arguments.h"
#include "subcommand.h"

#include <memory>

namespace qm::cli {

namespace {

using picture::PictureFormat;

// The painter of a PNG, from the plug-in; nothing, said on err, when it is
// not there or cannot be loaded.
std::optional<picture::RasterPainter*> rasterPainter(Environment& environment)
{
    const std::string path =
        environment.rasterPlugin.empty() ? picture::installedRasterPlugin() : environment.rasterPlugin;
    const auto loaded = picture::loadRasterPlugin(path);
    const Failure fail(environment.err);
    if (std::holds_alternative<picture::RasterPluginMissing>(loaded))
        fail(picture::text::noRasterPlugin(path));
    else if (const auto* refused = std::get_if<picture::RasterPluginRefused>(&loaded))
        fail(picture::text::rasterPluginRefused(path, refused->reason));
    else
        return std::get<picture::RasterPainter*>(loaded);
    return std::nullopt;
}

} // namespace

// The window's path to a picture: open, choose, the root pick; then the
// whole picture the box would show.
int drawCommand(const DrawCommand& command, Environment& environment)
{
    picture::RasterPainter* raster = nullptr;
    if (command.format != PictureFormat::Svg) {
        const auto painter = rasterPainter(environment);
        if (!painter)
            return exitFailure;
        raster = *painter;
    }
    BatchSession session(environment);
    session.setReadOptions(command.read);
    if (auto failure = session.open(1, command.library))
        return exitCodeOf(*failure, environment);
    if (auto failure = session.choose(1, command.entry))
        return exitCodeOf(*failure, environment);
    if (command.root)
        if (auto failure = session.root(1, *command.root))
            return exitCodeOf(*failure, environment);

    const Graph& graph = session.graph(1);
    const auto& entries = session.library(1).entries;
    const auto entry = static_cast<std::size_t>(command.entry);
    const std::string name = entry <= entries.size() ? entries[entry - 1].name : "";
    const bool toStandardOutput = command.output == "-";
    BatchInterface ui(environment.err, false);
    PictureWritten written;
    picture::PictureSize size;
    if (!guardMemory(ui, [&] {
            const picture::TreeSnapshot tree = picture::snapshotTree(graph);
            const picture::TreePlaces places = picture::levelPlaces(tree);
            size = picture::pictureSize(places);
            written = writeTreePicture({.tree = tree,
                                        .places = places,
                                        .style = {},
                                        .format = command.format,
                                        .path = toStandardOutput ? std::string() : command.output,
                                        .standardOutput = &environment.out,
                                        .title = picture::text::pictureTitle(name, graph.root),
                                        .raster = raster},
                                       ui);
        }))
        return exitFailure;
    const Failure fail(environment.err);
    const std::string shownName = toStandardOutput ? "standard output" : command.output;
    using Outcome = PictureWritten::Outcome;
    switch (written.outcome) {
    case Outcome::Written: return exitSuccess;
    case Outcome::Stopped:
        environment.err << program << ": stopped; "
                        << (toStandardOutput ? "the picture on standard output is cut short"
                                             : command.output + " was not written")
                        << '\n';
        return exitStopped;
    case Outcome::CannotWrite: return fail("cannot write the picture " + shownName + ": " + written.reason);
    case Outcome::PngTooLarge: return fail(picture::text::pngTooLarge(size));
    case Outcome::PngNoMemory: return fail(picture::text::pngNoMemory(size));
    case Outcome::NoRasterPainter: break;
    }
    return exitFailure;
}

Subcommand declareDraw(CLI::App& program)
{
    struct Options {
        ReadArguments read;
        std::string entry;
        std::string root;
        std::string to;
        DrawCommand command;
    };
    const auto options = std::make_shared<Options>();
    CLI::App* const app =
        program.add_subcommand("draw", "draw a tree as the window shows it, into an SVG or PNG file");
    app->add_option("LIBRARY", options->command.library,
                    "the library (a .drg file, or graph6, sparse6 or an edge list); - reads it from standard input")
        ->required()
        ->type_name("FILE");
    app->add_option("ENTRY", options->entry, "the number of the tree in LIBRARY, counting from 1")
        ->required()
        ->type_name("NUMBER");
    CLI::Option* const root = app->add_option(
        "--root", options->root, "root the tree at vertex R first, as picking R in the window's root list does");
    root->type_name("R");
    app->add_option("-o,--output", options->command.output,
                    "the picture: a .svg or a .png file; - writes it to standard output")
        ->required()
        ->type_name("FILE");
    app->add_option("--to", options->to, "write svg or png; without it the extension of FILE decides, and - is SVG")
        ->type_name("svg|png");
    addReadArguments(*app, options->read, "the library");
    app->footer("The picture is the one the window's Tree Launcher shows for that tree and root, and the whole "
                "of it: 30 pixels for each vertex of the widest level and 20 for each level, the root at the "
                "top. An SVG file is written by this program itself and has no bound on its size. A PNG image "
                "holds at most 1000000 pixels a side and 268435456 pixels in all; it is painted as the window "
                "paints it, with Qt on its offscreen platform (no display is needed), by a plug-in of the "
                "window's package, quillmore, which is loaded only for a PNG. A file is replaced only once it "
                "is whole; a device or a pipe is written straight.\n\n"
                "Ctrl-C (SIGINT) or SIGTERM stops the drawing with exit status 130; a file is left as it was "
                "(standard output keeps what was written before the stop).\n\n"
                "Exit status: 0 done, 1 the picture could not be made (the graph refused, a PNG too large or "
                "without its plug-in, no memory, the file not written; said on standard error), 2 bad "
                "arguments, 130 stopped (129 by SIGHUP).");
    app->callback([options, root] {
        options->command.read = options->read.read();
        const auto entry = parseNumber(options->entry);
        if (!entry)
            throw CLI::ValidationError("ENTRY must be a whole number");
        options->command.entry = *entry;
        options->command.root.reset();
        if (root->count() > 0) {
            const auto vertex = parseNumber(options->root);
            if (!vertex)
                throw CLI::ValidationError("--root needs a vertex number");
            options->command.root = *vertex;
        }
        const std::string& output = options->command.output;
        std::optional<PictureFormat> format;
        if (!options->to.empty()) {
            format = picture::pictureFormatNamed(options->to);
            if (!format)
                throw CLI::ValidationError("--to takes svg or png, not " + options->to);
        } else {
            format = output == "-" ? PictureFormat::Svg : picture::pictureFormatOf(output);
            if (!format)
                throw CLI::ValidationError("the picture must be a .svg or a .png file, not " + output);
        }
        options->command.format = *format;
    });
    return {app, [options](Environment& environment) { return drawCommand(options->command, environment); }};
}

} // namespace qm::cli
