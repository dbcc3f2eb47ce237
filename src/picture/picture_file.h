#pragma once
#include "core/user_interface.h"
#include "tree_painter.h"
#include "tree_snapshot.h"

#include <QSize>
#include <QString>

#include <optional>

namespace qm::picture {

enum class PictureFormat { Svg, Png };

// The format a file name asks for by its extension, ".svg" or ".png" in any
// case; nothing for another.
std::optional<PictureFormat> pictureFormatOf(const QString& path);

// The largest PNG image made. Qt's PNG writer (libpng) takes at most a
// million pixels a side, and the image is held whole in memory, 4 bytes a
// pixel, while it is painted and encoded: 1 GiB at most.
inline constexpr qint64 pngSideLimit = 1'000'000;
inline constexpr qint64 pngPixelLimit = qint64{1} << 28;

// True when a PNG image of `size` is within those bounds.
bool pngFits(QSize size);

struct PictureWritten {
    enum class Outcome {
        Written,
        // The user asked to stop.
        Stopped,
        // The file could not be written: `reason` says why, in the system's words.
        CannotWrite,
        // Beyond pngFits, or there was no memory for the image.
        PngTooLarge,
        PngNoMemory,
    };
    Outcome outcome = Outcome::Written;
    QString reason;
};

// Writes the whole picture of `tree` (its scroll range, on white), painted
// as the box paints it, to `path` as `format`; `title` names it inside an
// SVG file. The file is replaced as ReplacedOutput replaces a named output:
// a new file beside `path` is renamed over it once it is whole, so a
// failure or a stop leaves an old file as it was; a link is followed and
// kept; a device or a pipe is written straight. The tree goes to the
// painter a stretch of vertices at a time: the progress maximum is set to
// the number of stretches and stepped once per stretch, and a stop asked
// for through `ui` is taken between stretches. An SVG file is written a
// stretch at a time too, so its memory stays small whatever the tree.
// Linear in the tree's size; touches no widget, so it may run beside the
// window's thread.
PictureWritten writeTreePicture(const TreeSnapshot& tree, const QString& path, PictureFormat format,
                                UserInterface& ui, const QString& title = {}, const QFont& font = pictureFont());

} // namespace qm::picture
