#include "batch_commands.h"
#include "batch_interface.h"
#include "batch_session.h"
#include "offscreen_application.h"
#include "picture_file.h"
#include "picture_texts.h"
#include "read_arguments.h"
#include "subcommand.h"
#include "tree_snapshot.h"

#include <QFile>

#include <memory>

namespace qm::cli {

namespace {

std::string local(const QString& text) { return text.toLocal8Bit().toStdString(); }

} // namespace

// The window's path to a picture: open, choose, the root pick; then the
// picture the box would show, painted by the box's code.
int drawCommand(const DrawCommand& command, Environment& environment)
{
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
    const picture::TreeSnapshot tree = picture::snapshotTree(graph);
    const QString output = QFile::decodeName(QByteArray::fromStdString(command.output));
    const auto& entries = session.library(1).entries;
    const auto entry = static_cast<std::size_t>(command.entry);
    const std::string name = entry <= entries.size() ? entries[entry - 1].name : "";
    const QString title = picture::text::pictureTitle(QString::fromLocal8Bit(name), graph.root);

    const picture::OffscreenApplication qt;
    BatchInterface ui(environment.err, false);
    const auto written = picture::writeTreePicture(tree, output, *picture::pictureFormatOf(output), ui, title);
    const Failure fail(environment.err);
    using Outcome = picture::PictureWritten::Outcome;
    switch (written.outcome) {
    case Outcome::Written: return exitSuccess;
    case Outcome::Stopped:
        environment.err << program << ": stopped; " << command.output << " was not written\n";
        return exitStopped;
    case Outcome::CannotWrite: return fail("cannot write the picture " + command.output + ": " + local(written.reason));
    case Outcome::PngTooLarge: return fail(local(picture::text::pngTooLarge(picture::treeRange(tree))));
    case Outcome::PngNoMemory: return fail(local(picture::text::pngNoMemory(picture::treeRange(tree))));
    }
    return exitFailure;
}

Subcommand declareDraw(CLI::App& program)
{
    struct Options {
        ReadArguments read;
        std::string entry;
        std::string root;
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
    app->add_option("-o,--output", options->command.output, "the picture: a .svg or a .png file")
        ->required()
        ->type_name("FILE");
    addReadArguments(*app, options->read, "the library");
    app->footer("The picture is the one the window's Tree Launcher shows for that tree and root, drawn by the "
                "same code, and the whole of it: 30 pixels for each vertex of the widest level and 20 for "
                "each level, the root at the top. An SVG file (Qt's SVG generator) has no bound on its size; "
                "a PNG image holds at most 1000000 pixels a side and 268435456 pixels in all. The file is "
                "replaced only once it is whole. No display is needed: the picture is drawn on Qt's "
                "offscreen platform.\n\n"
                "Ctrl-C (SIGINT) or SIGTERM stops the drawing; nothing is written and the exit status is "
                "130.\n\n"
                "Exit status: 0 done, 1 the picture could not be made (the graph refused, a PNG too large, "
                "the file not written; said on standard error), 2 bad arguments, 130 stopped (129 by SIGHUP).");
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
        if (!picture::pictureFormatOf(QFile::decodeName(QByteArray::fromStdString(options->command.output))))
            throw CLI::ValidationError("the picture must be a .svg or a .png file, not " + options->command.output);
    });
    return {app, [options](Environment& environment) { return drawCommand(options->command, environment); }};
}

} // namespace qm::cli
