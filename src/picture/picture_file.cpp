#include "picture_file.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSaveFile>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <functional>

namespace qm::picture {

namespace {

using Outcome = PictureWritten::Outcome;

// Vertices a stretch: a stretch's SVG text is a few megabytes.
constexpr i32 stretchVertices = 8192;
// SVG lengths in CSS pixels: one picture pixel is one pixel of the viewer.
constexpr int svgResolution = 96;

i32 stretchCount(i32 vertices) { return (vertices + stretchVertices - 1) / stretchVertices; }

QString writeReason(const QSaveFile& file)
{
    if (file.error() != QFileDevice::NoError)
        return file.errorString();
    return errno != 0 ? QString::fromLocal8Bit(std::strerror(errno)) : file.errorString();
}

// One SVG document of QSvgGenerator's, holding the strokes of [from, to)
// (and the white background when `background`).
QByteArray svgDocument(const TreeStrokes& strokes, QSize range, const QString& title, i32 from, i32 to,
                       bool background)
{
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    generator.setSize(range);
    generator.setViewBox(QRect(QPoint(0, 0), range));
    generator.setResolution(svgResolution);
    generator.setTitle(title);
    generator.setDescription(QStringLiteral("A rooted tree drawn by Quillmore"));
    QPainter painter(&generator);
    if (background)
        painter.fillRect(QRect(QPoint(0, 0), range), Qt::white);
    strokes.paint(painter, from, to);
    painter.end();
    return buffer.data();
}

// QSvgGenerator's document: its head up to the end of its definitions, then
// one group holding all that was painted, then the end of the document.
// Documents of one size, cut so, join into one: the first's head, every
// body, one end.
struct SvgParts {
    QByteArrayView head;
    QByteArrayView body;
};
constexpr QByteArrayView svgHeadEnd = "</defs>\n";
constexpr QByteArrayView svgEnd = "</svg>\n";

std::optional<SvgParts> splitSvg(const QByteArray& document)
{
    const qsizetype headEnd = document.indexOf(svgHeadEnd);
    if (headEnd < 0 || !document.endsWith(svgEnd))
        return std::nullopt;
    const qsizetype bodyStart = headEnd + svgHeadEnd.size();
    const QByteArrayView whole(document);
    return SvgParts{whole.first(bodyStart), whole.sliced(bodyStart, whole.size() - bodyStart - svgEnd.size())};
}

// Writes the whole document through `put`: Written, Stopped, or CannotWrite
// when `put` failed.
Outcome writeSvg(const TreeStrokes& strokes, QSize range, const QString& title, UserInterface& ui,
                 const std::function<bool(QByteArrayView)>& put)
{
    const i32 n = strokes.vertexCount();
    const i32 first = std::min(n, stretchVertices);
    const QByteArray opening = svgDocument(strokes, range, title, 0, first, true);
    const auto parts = splitSvg(opening);
    if (!parts) { // a generator that writes otherwise: the whole tree in one document
        const bool written = put(first == n ? opening : svgDocument(strokes, range, title, 0, n, true));
        return written ? Outcome::Written : Outcome::CannotWrite;
    }
    if (!put(parts->head) || !put(parts->body))
        return Outcome::CannotWrite;
    ui.stepProgress();
    for (i32 from = first; from < n; from += stretchVertices) {
        if (ui.stopRequested())
            return Outcome::Stopped;
        const QByteArray document = svgDocument(strokes, range, title, from, std::min(n, from + stretchVertices), false);
        const auto next = splitSvg(document);
        if (!next || !put(next->body))
            return Outcome::CannotWrite;
        ui.stepProgress();
    }
    return put(svgEnd) ? Outcome::Written : Outcome::CannotWrite;
}

PictureWritten writePng(const TreeStrokes& strokes, QSize range, const QString& path, UserInterface& ui)
{
    if (!pngFits(range))
        return {Outcome::PngTooLarge, {}};
    QImage image(range, QImage::Format_RGB32);
    if (image.isNull())
        return {Outcome::PngNoMemory, {}};
    image.fill(Qt::white);
    {
        QPainter painter(&image);
        for (i32 from = 0; from < strokes.vertexCount(); from += stretchVertices) {
            if (ui.stopRequested())
                return {Outcome::Stopped, {}};
            strokes.paint(painter, from, from + stretchVertices);
            ui.stepProgress();
        }
    }
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return {Outcome::CannotWrite, file.errorString()};
    errno = 0;
    QImageWriter writer(&file, "png");
    if (!writer.write(image)) {
        const QString reason = file.error() != QFileDevice::NoError ? file.errorString() : writer.errorString();
        file.cancelWriting();
        return {Outcome::CannotWrite, reason};
    }
    if (!file.commit())
        return {Outcome::CannotWrite, writeReason(file)};
    return {};
}

PictureWritten writeSvgFile(const TreeStrokes& strokes, QSize range, const QString& path, const QString& title,
                            UserInterface& ui)
{
    QSaveFile file(path);
    file.setDirectWriteFallback(true);
    if (!file.open(QIODevice::WriteOnly))
        return {Outcome::CannotWrite, file.errorString()};
    const auto put = [&](QByteArrayView bytes) {
        errno = 0;
        return file.write(bytes.data(), bytes.size()) == bytes.size();
    };
    if (const Outcome outcome = writeSvg(strokes, range, title, ui, put); outcome != Outcome::Written) {
        const QString reason = outcome == Outcome::CannotWrite ? writeReason(file) : QString();
        file.cancelWriting();
        return {outcome, reason};
    }
    if (!file.commit())
        return {Outcome::CannotWrite, writeReason(file)};
    return {};
}

} // namespace

std::optional<PictureFormat> pictureFormatOf(const QString& path)
{
    const QString suffix = QFileInfo(path).suffix();
    if (suffix.compare(QLatin1String("svg"), Qt::CaseInsensitive) == 0)
        return PictureFormat::Svg;
    if (suffix.compare(QLatin1String("png"), Qt::CaseInsensitive) == 0)
        return PictureFormat::Png;
    return std::nullopt;
}

bool pngFits(QSize size)
{
    return size.width() <= pngSideLimit && size.height() <= pngSideLimit
           && qint64{size.width()} * size.height() <= pngPixelLimit;
}

PictureWritten writeTreePicture(const TreeSnapshot& tree, const QString& path, PictureFormat format,
                                UserInterface& ui, const QString& title, const QFont& font)
{
    const QSize range = treeRange(tree);
    if (format == PictureFormat::Png) {
        const TreeStrokes strokes(tree, font, LineCuts::Pieces);
        ui.setProgressMaximum(stretchCount(strokes.vertexCount()));
        return writePng(strokes, range, path, ui);
    }
    // The file names the font the numbers are drawn in, not the one asked for.
    QFont drawn = font;
    drawn.setFamily(QFontInfo(font).family());
    const TreeStrokes strokes(tree, drawn, LineCuts::Whole);
    ui.setProgressMaximum(stretchCount(strokes.vertexCount()));
    return writeSvgFile(strokes, range, path, title, ui);
}

} // namespace qm::picture
