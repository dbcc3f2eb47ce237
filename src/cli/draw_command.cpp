#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"
#include "commands/picture_file.h"
#include "core/memory.h"
#include "picture/image_marks.h"
#include "picture/picture_settings.h"
#include "picture/picture_texts.h"
#include "picture/raster_plugin.h"
#include "picture/tree_snapshot.h"
#include "read_arguments.h"
#include "subcommand.h"

#include <charconv>
#include <cmath>
#include <memory>

namespace qm::cli {

namespace {

using picture::PictureFormat;

// The painter of a PNG or PDF, from the plug-in; nothing, said on err, when
// it is not there or cannot be loaded.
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

// The pair as compare would pick it: the pattern and the tree drawn in the
// slots --reverse gives them, the tree's own --root its last root pick.
CompareCommand embeddingPair(const DrawCommand& command)
{
    const DrawCommand::Embedding& embedding = *command.embedding;
    const int target = embedding.reverse ? 0 : 1;
    CompareCommand pair;
    pair.library[target] = command.library;
    pair.entry[target] = command.entry;
    pair.library[1 - target] = embedding.library;
    pair.entry[1 - target] = embedding.entry;
    for (int slot = 0; slot < 2; ++slot)
        pair.roots[slot] = embedding.roots[slot];
    if (command.root)
        pair.roots[target].push_back(*command.root);
    pair.reverse = embedding.reverse;
    pair.read = command.read;
    return pair;
}

std::string entryName(const GraphLibrary& library, i32 entry)
{
    const auto k = static_cast<std::size_t>(entry);
    return k >= 1 && k <= library.entries.size() ? library.entries[k - 1].name : "";
}

} // namespace

// The window's path to a picture: open, choose, the root pick; then the
// whole picture. With a pattern, both slots are filled as compare fills
// them, the tree is taken as drawn before the search, and the search runs
// to the substitution asked for.
int drawCommand(const DrawCommand& command, Environment& environment)
{
    picture::RasterPainter* raster = nullptr;
    if (picture::paintedByLibrary(command.format)) {
        const auto painter = rasterPainter(environment);
        if (!painter)
            return exitFailure;
        raster = *painter;
    }
    BatchSession session(environment);
    int slot = 1;
    if (command.embedding) {
        slot = command.embedding->reverse ? 1 : 2;
        if (auto failure = choosePair(session, embeddingPair(command)))
            return exitCodeOf(*failure, environment);
        if (environment.stop.stop_requested()) {
            environment.err << program << ": stopped; " << command.output << " was not written\n";
            return exitStopped;
        }
    } else {
        session.setReadOptions(command.read);
        if (auto failure = session.open(1, command.library))
            return exitCodeOf(*failure, environment);
        if (auto failure = session.choose(1, command.entry))
            return exitCodeOf(*failure, environment);
        if (command.root)
            if (auto failure = session.root(1, *command.root))
                return exitCodeOf(*failure, environment);
    }

    const Graph& graph = session.graph(slot);
    std::string title = picture::text::pictureTitle(entryName(session.library(slot), command.entry), graph.root);
    const bool toStandardOutput = command.output == "-";
    BatchInterface ui(environment.err, false);
    picture::TreeSnapshot tree;
    if (!guardMemory(ui, [&] { tree = picture::snapshotTree(graph); }))
        return exitFailure;

    std::vector<i32> mapping;
    i32 patternVertices = 0;
    if (command.embedding) {
        const DrawCommand::Embedding& embedding = *command.embedding;
        patternVertices = session.graph(3 - slot).vertexCount;
        if (auto failure = session.substitution(embedding.reverse, embedding.substitution, mapping))
            return exitCodeOf(*failure, environment);
        title = picture::text::embeddingTitle(title, embedding.substitution,
                                              entryName(session.library(3 - slot), embedding.entry));
    }

    PictureWritten written;
    picture::PictureSize size;
    if (!guardMemory(ui, [&] {
            const std::vector<i32> image =
                picture::imageTable(mapping, static_cast<i32>(tree.vertexCount()));
            const picture::PictureGeometry geometry =
                picture::pictureGeometry(tree, command.settings, patternVertices);
            size = picture::pictureSize(geometry.places);
            written = writeTreePicture({.tree = tree,
                                        .places = geometry.places,
                                        .style = geometry.style,
                                        .format = command.format,
                                        .image = {mapping.empty() ? std::span<const i32>() : image},
                                        .standalone = command.standalone,
                                        .path = toStandardOutput ? std::string() : command.output,
                                        .standardOutput = &environment.out,
                                        .title = title,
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
    case Outcome::PageTooLarge: return fail(picture::text::pageTooLarge(command.format, size));
    case Outcome::NoRasterPainter: break;
    }
    return exitFailure;
}

namespace {

// A number of pixels or a factor, as an option gives it: a decimal number
// within [least, most].
double sizeArgument(const std::string& option, const std::string& text, double least, double most)
{
    double value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || !std::isfinite(value) || value < least || value > most) {
        char bounds[64];
        std::snprintf(bounds, sizeof bounds, "%g to %g", least, most);
        throw CLI::ValidationError(option + " takes a number from " + bounds + ", not " + text);
    }
    return value;
}

picture::Colour colourArgument(const std::string& option, const std::string& text)
{
    const auto colour = picture::parseColour(text);
    if (!colour)
        throw CLI::ValidationError(option + " takes a colour as #rrggbb or a name such as black or navy, not "
                                   + text);
    return *colour;
}

template <class Value>
Value namedArgument(const std::string& option, const std::string& text, std::optional<Value> value,
                    const std::string& choices)
{
    if (!value)
        throw CLI::ValidationError(option + " takes " + choices + ", not " + text);
    return *value;
}

std::int64_t substitutionArgument(const std::string& text)
{
    std::int64_t value = 0;
    const char* const end = text.data() + text.size();
    const auto [stop, error] = std::from_chars(text.data(), end, value);
    if (error != std::errc() || stop != end || value < 1)
        throw CLI::ValidationError("--substitution takes the number of a substitution, from 1, not " + text);
    return value;
}

} // namespace

Subcommand declareDraw(CLI::App& program)
{
    struct Options {
        ReadArguments read;
        std::string entry;
        std::string root;
        std::string to;
        std::string layout, look, labels, scale, fontSize, lineWidth, nodeSize, colour, imageColour;
        std::vector<std::string> pattern;
        std::string substitution;
        std::vector<std::string> roots[2];
        bool reverse = false;
        DrawCommand command;
    };
    const auto options = std::make_shared<Options>();
    CLI::App* const app = program.add_subcommand(
        "draw", "draw a tree, or an embedding into it, as an SVG, PNG, PDF or TikZ picture for a paper");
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
                    "the picture: a .svg, .png, .pdf or .tex (TikZ) file; - writes it to standard output")
        ->required()
        ->type_name("FILE");
    app->add_option("--to", options->to,
                    "write this format; without it the extension of FILE decides, and - is SVG")
        ->type_name("svg|png|pdf|tikz");
    CLI::Option* const standalone =
        app->add_flag("--standalone", options->command.standalone,
                      "TikZ: write a whole LaTeX document, its page the picture's size, instead of a "
                      "tikzpicture to \\input")
            ->disable_flag_override();
    CLI::Option* const layout =
        app->add_option("--layout", options->layout,
                        "level: each vertex by its rank in its level, as the window opens with (the default); "
                        "tidy: each parent centred over its children, no crossings, subtrees as close as they fit")
            ->type_name("level|tidy");
    CLI::Option* const look =
        app->add_option("--look", options->look,
                        "paper: made to be read at 100% in a paper (the default); window: the window's own "
                        "look and spacing")
            ->type_name("paper|window");
    CLI::Option* const labels = app->add_option(
        "--labels", options->labels,
        "where the vertex numbers stand (paper: inside the circles for trees of up to 99 vertices, beside them "
        "for larger trees)");
    labels->type_name("none|beside|inside");
    CLI::Option* const scale = app->add_option(
        "--scale", options->scale, "enlarge the whole picture X times (0.01 to 100; 1: 96 pixels an inch)");
    scale->type_name("X");
    CLI::Option* const fontSize =
        app->add_option("--font-size", options->fontSize, "the numbers' size in pixels (paper: 11, 8.25 points)");
    fontSize->type_name("PX");
    CLI::Option* const lineWidth =
        app->add_option("--line-width", options->lineWidth, "the lines' and circles' width in pixels (1)");
    lineWidth->type_name("PX");
    CLI::Option* const nodeSize = app->add_option(
        "--node-size", options->nodeSize,
        "the circles' diameter in pixels (paper: as wide as two digits and a margin for numbers inside, 6 "
        "beside)");
    nodeSize->type_name("PX");
    CLI::Option* const colour = app->add_option(
        "--colour", options->colour, "the lines', circles' and numbers' colour, #rrggbb or a name (black)");
    colour->type_name("C");
    CLI::Option* const imageColour = app->add_option(
        "--image-colour", options->imageColour, "the colour of an embedding's image (#cc0000)");
    imageColour->type_name("C");
    CLI::Option* const pattern = app->add_option(
        "--pattern", options->pattern,
        "mark the image of an embedding of the tree ENTRY2 of LIBRARY2 into the tree, with --substitution");
    pattern->type_name("LIBRARY2 ENTRY2")->expected(2)->allow_extra_args(false);
    CLI::Option* const substitution = app->add_option(
        "--substitution", options->substitution,
        "the embedding: substitution K of the report compare writes for the same pair, roots and direction");
    substitution->type_name("K");
    const char* const rootHelp[] = {
        "with --pattern: root Graph 1 (the pattern, or the tree with --reverse) at these vertices in turn "
        "first, as compare does (repeatable)",
        "the same for Graph 2 (the tree drawn, or the pattern with --reverse)",
    };
    CLI::Option* rootOptions[2];
    for (int slot = 0; slot < 2; ++slot)
        rootOptions[slot] = app->add_option(slot == 0 ? "--root1" : "--root2", options->roots[slot], rootHelp[slot])
                                ->type_name("R[,R...]")
                                ->expected(1)
                                ->allow_extra_args(false)
                                ->multi_option_policy(CLI::MultiOptionPolicy::TakeAll);
    CLI::Option* const reverse = app->add_flag(
        "--reverse", options->reverse,
        "with --pattern: the pair as compare --reverse takes it, the tree drawn being Graph 1 and the pattern "
        "Graph 2");
    reverse->disable_flag_override();
    addReadArguments(*app, options->read, "the libraries");
    app->footer(
        "The picture is the whole tree at its root, the root at the top. The paper look draws black lines and "
        "circles of one pixel (3/4 point) and 11-pixel numbers (8.25 points), the vertices as far apart as "
        "their marks need; the window look is the window's picture: blue lines, 6-pixel circles, numbers "
        "beside them, 30 pixels for each vertex of a level and 20 for each level. All formats are drawn from "
        "the same places and style, a pixel 1/96 inch.\n\n"
        "SVG and TikZ are written by this program itself; an SVG has no bound on its size, and a PDF page or "
        "a TikZ picture is at most 19200 pixels (200 inches) a side. PNG and PDF are painted with Qt on its "
        "offscreen platform (no display is needed), by a plug-in of the window's package, quillmore, which is "
        "loaded only for them; a PNG image holds at most 1000000 pixels a side and 268435456 pixels in all. A "
        "file is replaced only once it is whole; a device or a pipe is written straight.\n\n"
        "With --pattern and --substitution K the tree is Graph 2 of a comparison of LIBRARY2 ENTRY2 into it "
        "(compare LIBRARY2 ENTRY2 LIBRARY ENTRY, or with --reverse compare LIBRARY ENTRY LIBRARY2 ENTRY2 "
        "--reverse), and its vertices and lines of the K-th substitution that comparison writes are drawn in "
        "the image colour and 2.5 times as wide, each with the number of the pattern vertex it stands for to "
        "its upper left. A K past the last substitution is refused.\n\n"
        "Ctrl-C (SIGINT) or SIGTERM stops the drawing with exit status 130; a file is left as it was "
        "(standard output keeps what was written before the stop).\n\n"
        "Exit status: 0 done, 1 the picture could not be made (a graph refused, no such substitution, a PNG, "
        "PDF or TikZ picture too large or a PNG or PDF without its plug-in, no memory, the file not written; "
        "said on standard error), 2 bad arguments, 130 stopped (129 by SIGHUP).");
    app->callback([options, root, standalone, layout, look, labels, scale, fontSize, lineWidth, nodeSize, colour,
                   imageColour, pattern, substitution, rootOptions, reverse] {
        DrawCommand& command = options->command;
        command.read = options->read.read();
        const auto entry = parseNumber(options->entry);
        if (!entry)
            throw CLI::ValidationError("ENTRY must be a whole number");
        command.entry = *entry;
        command.root.reset();
        if (root->count() > 0) {
            const auto vertex = parseNumber(options->root);
            if (!vertex)
                throw CLI::ValidationError("--root needs a vertex number");
            command.root = *vertex;
        }
        const std::string& output = command.output;
        std::optional<PictureFormat> format;
        if (!options->to.empty()) {
            format = picture::pictureFormatNamed(options->to);
            if (!format)
                throw CLI::ValidationError("--to takes svg, png, pdf or tikz, not " + options->to);
        } else {
            format = output == "-" ? PictureFormat::Svg : picture::pictureFormatOf(output);
            if (!format)
                throw CLI::ValidationError("the picture must be a .svg, .png, .pdf or .tex file, not " + output);
        }
        command.format = *format;
        if (standalone->count() > 0 && command.format != PictureFormat::Tikz)
            throw CLI::ValidationError("--standalone is for TikZ pictures (.tex) only");

        picture::PictureSettings& settings = command.settings;
        settings = {};
        if (layout->count() > 0)
            settings.layout = namedArgument("--layout", options->layout, picture::layoutNamed(options->layout),
                                            "level or tidy");
        if (look->count() > 0)
            settings.look =
                namedArgument("--look", options->look, picture::lookNamed(options->look), "paper or window");
        if (labels->count() > 0)
            settings.labels = namedArgument("--labels", options->labels, picture::labelPlaceNamed(options->labels),
                                            "none, beside or inside");
        if (scale->count() > 0)
            settings.scale = sizeArgument("--scale", options->scale, 0.01, 100);
        if (fontSize->count() > 0)
            settings.fontSize = sizeArgument("--font-size", options->fontSize, 1, 1000);
        if (lineWidth->count() > 0)
            settings.lineWidth = sizeArgument("--line-width", options->lineWidth, 0.01, 100);
        if (nodeSize->count() > 0)
            settings.nodeSize = sizeArgument("--node-size", options->nodeSize, 0.1, 1000);
        if (colour->count() > 0)
            settings.colour = colourArgument("--colour", options->colour);
        if (imageColour->count() > 0)
            settings.imageColour = colourArgument("--image-colour", options->imageColour);

        command.embedding.reset();
        const bool pairOnly = rootOptions[0]->count() > 0 || rootOptions[1]->count() > 0 || reverse->count() > 0;
        if (pattern->count() > 0 && substitution->count() == 0)
            throw CLI::ValidationError("--pattern needs --substitution K: the embedding to draw");
        if (substitution->count() > 0 && pattern->count() == 0)
            throw CLI::ValidationError("--substitution needs --pattern LIBRARY2 ENTRY2: the pattern embedded");
        if (pattern->count() == 0) {
            if (pairOnly)
                throw CLI::ValidationError("--root1, --root2 and --reverse are for an embedding (--pattern)");
            return;
        }
        DrawCommand::Embedding embedding;
        embedding.library = options->pattern[0];
        const auto patternEntry = parseNumber(options->pattern[1]);
        if (!patternEntry)
            throw CLI::ValidationError("ENTRY2 of --pattern must be a whole number");
        embedding.entry = *patternEntry;
        embedding.substitution = substitutionArgument(options->substitution);
        for (int slot = 0; slot < 2; ++slot)
            for (const std::string& text : options->roots[slot]) {
                const auto list = parseNumberList(text);
                if (!list)
                    throw CLI::ValidationError(std::string(slot == 0 ? "--root1" : "--root2")
                                               + " needs a list of vertex numbers such as 3 or 2,5");
                embedding.roots[slot].insert(embedding.roots[slot].end(), list->begin(), list->end());
            }
        embedding.reverse = options->reverse;
        command.embedding = std::move(embedding);
    });
    return {app, [options](Environment& environment) { return drawCommand(options->command, environment); }};
}

} // namespace qm::cli
