#include "drawing.h"

#include "analysis/rooting.h"
#include "commands/picture_file.h"
#include "commands/substitution_at.h"
#include "core/messages.h"
#include "errors.h"
#include "pair.h"
#include "picture/image_marks.h"
#include "picture/picture_settings.h"
#include "picture/picture_texts.h"
#include "picture/tree_snapshot.h"
#include "python_interface.h"
#include "stop.h"
#include "tree.h"

#include <pybind11/stl.h>

#include <cmath>
#include <cstdio>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace py = pybind11;

namespace qm::python {

namespace {

using picture::PictureFormat;

// A size as draw's option takes it: a number within [least, most], named
// by the keyword that gave it.
std::optional<double> sizeSetting(py::handle value, const char* name, double least, double most)
{
    if (value.is_none())
        return std::nullopt;
    const double number = value.cast<double>();
    if (!std::isfinite(number) || number < least || number > most) {
        char text[128];
        std::snprintf(text, sizeof text, "%s takes a number from %g to %g, not %s", name, least, most,
                      std::string(py::str(value)).c_str());
        throw py::value_error(text);
    }
    return number;
}

std::optional<picture::Colour> colourSetting(py::handle value, const char* name)
{
    if (value.is_none())
        return std::nullopt;
    const std::string text = value.cast<std::string>();
    const auto colour = picture::parseColour(text);
    if (!colour)
        throw py::value_error(std::string(name) + " takes a colour as #rrggbb or a name such as black or navy, not "
                              + text);
    return colour;
}

template <class Value>
Value namedSetting(const std::string& text, std::optional<Value> value, const char* name, const char* choices)
{
    if (!value)
        throw py::value_error(std::string(name) + " takes " + choices + ", not " + text);
    return *value;
}

picture::PictureSettings settingsOf(const py::dict& given)
{
    picture::PictureSettings settings;
    const auto get = [&](const char* key) -> py::object {
        return given.contains(key) ? py::object(given[key]) : py::object(py::none());
    };
    if (const py::object layout = get("layout"); !layout.is_none())
        settings.layout = namedSetting(layout.cast<std::string>(), picture::layoutNamed(layout.cast<std::string>()),
                                       "layout", "'level' or 'tidy'");
    if (const py::object look = get("look"); !look.is_none())
        settings.look = namedSetting(look.cast<std::string>(), picture::lookNamed(look.cast<std::string>()), "look",
                                     "'paper' or 'window'");
    if (const py::object labels = get("labels"); !labels.is_none())
        settings.labels = namedSetting(labels.cast<std::string>(),
                                       picture::labelPlaceNamed(labels.cast<std::string>()), "labels",
                                       "'none', 'beside' or 'inside'");
    if (const auto scale = sizeSetting(get("scale"), "scale", 0.01, 100))
        settings.scale = *scale;
    settings.fontSize = sizeSetting(get("font_size"), "font_size", 1, 1000);
    settings.lineWidth = sizeSetting(get("line_width"), "line_width", 0.01, 100);
    settings.nodeSize = sizeSetting(get("node_size"), "node_size", 0.1, 1000);
    settings.colour = colourSetting(get("colour"), "colour");
    settings.imageColour = colourSetting(get("image_colour"), "image_colour");
    return settings;
}

// The texts a picture shows for a tree's vertices: str() of its networkx
// nodes; none (its numbers) for a tree read from a library.
std::vector<std::string> namesOf(const Tree& tree)
{
    std::vector<std::string> names;
    if (!tree.labelled())
        return names;
    names.reserve(static_cast<std::size_t>(tree.order()));
    for (i32 v = 1; v <= tree.order(); ++v)
        names.push_back(py::str(tree.label(v)));
    return names;
}

// draw's path to a picture: the tree at its root pick, with the image of
// substitution `substitution` of the comparison of `pattern` into it marked
// (the pair as compare takes it, the tree Graph 2, or Graph 1 with
// `reverse`). Written to `path`, or returned as text when there is none.
py::object draw(const Tree& tree, const std::optional<std::string>& path, const std::string& formatName,
                py::handle root, const Tree* pattern, long long substitution, py::handle patternRoot, bool reverse,
                bool standalone, const py::dict& options)
{
    const auto format = picture::pictureFormatNamed(formatName);
    if (!format)
        throw py::value_error("format takes 'svg' or 'tikz', not " + formatName);
    if (picture::paintedByLibrary(*format))
        throw py::value_error("the module writes SVG and TikZ pictures; PNG and PDF are painted with Qt by "
                              "`quillmore-cli draw` (of the package quillmore)");
    if (standalone && *format != PictureFormat::Tikz)
        throw py::value_error("standalone is for TikZ pictures only");
    const picture::PictureSettings settings = settingsOf(options);

    // The roots are picked as compare picks them: Graph 1's first.
    PairPick pick;
    if (pattern) {
        if (substitution < 1)
            throw py::value_error("substitution takes the number of a substitution, from 1, not "
                                  + std::to_string(substitution));
        pick = pickPair(*pattern, tree, patternRoot, root, reverse ? 2 : 1);
    } else if (!root.is_none()) {
        pick.targetRoot = tree.vertexOf(root, text::graphName(1));
    }

    // Made here, with the GIL held.
    const std::vector<std::string> names = namesOf(tree);
    const std::vector<std::string> patternNames = pattern ? namesOf(*pattern) : std::vector<std::string>();
    const picture::VertexNames shownNames{names};
    const picture::VertexNames shownPatternNames{patternNames};

    std::ostringstream text;
    PictureWritten written;
    picture::PictureSize size;
    std::string notFound;
    bool stopped = false;
    runBeside([&](std::stop_token stop) {
        guardedWork(
            [&](UserInterface& ui) {
                Graph graph = pickedGraph(tree, pick.targetRoot);
                // Levels, as choosing a tree builds them to draw it.
                if (pick.targetRoot == 0)
                    buildLevels(graph);
                // The tree as drawn before the search re-roots it.
                const picture::TreeSnapshot snapshot = picture::snapshotTree(graph);
                const std::string* rootName = shownNames.of(graph.root);
                std::string title = rootName ? picture::text::pictureTitle(tree.record.name, *rootName)
                                             : picture::text::pictureTitle(tree.record.name, graph.root);
                std::vector<i32> image;
                i32 patternVertices = 0;
                if (pattern) {
                    Graph patternGraph = pickedGraph(*pattern, pick.patternRoot);
                    const FoundSubstitution found = findSubstitution(patternGraph, graph, substitution, stop);
                    if (found.stopped) {
                        stopped = true;
                        return;
                    }
                    if (found.mapping.empty()) {
                        notFound = text::noSuchSubstitution(substitution, found.found);
                        return;
                    }
                    patternVertices = pattern->order();
                    image = picture::imageTable(found.mapping, tree.order());
                    title = picture::text::embeddingTitle(title, substitution, pattern->record.name);
                }
                const picture::LabelWidths widths{.tree = shownNames.widestName(),
                                                  .pattern = shownPatternNames.widestName()};
                const picture::PictureGeometry geometry =
                    picture::pictureGeometry(snapshot, settings, patternVertices, widths);
                size = picture::pictureSize(geometry.places);
                written = writeTreePicture({.tree = snapshot,
                                            .places = geometry.places,
                                            .style = geometry.style,
                                            .format = *format,
                                            .image = {image, shownPatternNames},
                                            .names = shownNames,
                                            .standalone = standalone,
                                            .path = path.value_or(std::string()),
                                            .standardOutput = &text,
                                            .title = title},
                                           ui);
            },
            stop);
    });
    // Only Ctrl-C stops it, and runBeside has raised KeyboardInterrupt.
    if (stopped || written.outcome == PictureWritten::Outcome::Stopped)
        throw std::runtime_error("the picture was stopped");
    if (!notFound.empty())
        throw InputFailure(notFound);
    using Outcome = PictureWritten::Outcome;
    switch (written.outcome) {
    case Outcome::Written: break;
    case Outcome::Stopped: break;
    case Outcome::CannotWrite: throw OpenFailure("cannot write the picture " + *path + ": " + written.reason, 0);
    case Outcome::PageTooLarge: throw InputFailure(picture::text::pageTooLarge(*format, size));
    case Outcome::PngTooLarge:
    case Outcome::PngNoMemory:
    case Outcome::NoRasterPainter: throw py::value_error("no PNG or PDF from the module");
    }
    if (path)
        return py::none();
    return py::str(text.str());
}

} // namespace

void declareDrawing(py::module_& module)
{
    module.def("_draw", &draw, py::arg("tree"), py::arg("path"), py::arg("format"), py::arg("root"),
               py::arg("pattern"), py::arg("substitution"), py::arg("pattern_root"), py::arg("reverse"),
               py::arg("standalone"), py::arg("options"));
}

} // namespace qm::python
