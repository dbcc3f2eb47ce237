#include "picture_file.h"

#include "core/replaced_output.h"

#include <QBuffer>
#include <QFile>
#include <QFileInfo>
#include <QFontInfo>
#include <QImage>
#include <QImageWriter>
#include <QPainter>
#include <QSvgGenerator>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <deque>
#include <functional>
#include <future>
#include <thread>
#include <variant>

namespace qm::picture {

namespace {

using Outcome = PictureWritten::Outcome;

// Vertices a stretch: a stretch's SVG text is a few megabytes.
constexpr i32 stretchVertices = 2048;
// At most this many stretches of an SVG file are made at once.
constexpr unsigned maxSvgThreads = 8;
// SVG lengths in CSS pixels: one picture pixel is one pixel of the viewer.
constexpr int svgResolution = 96;

i32 stretchCount(i32 vertices) { return (vertices + stretchVertices - 1) / stretchVertices; }

PictureWritten cannotWrite(int error)
{
    return {Outcome::CannotWrite, QString::fromLocal8Bit(std::strerror(error != 0 ? error : EIO))};
}

// The picture's file, replaced as every command replaces a named output.
std::variant<ReplacedOutput, PictureWritten> openOutput(const QString& path)
{
    auto opened = ReplacedOutput::open(QFile::encodeName(path).toStdString());
    if (auto* why = std::get_if<std::string>(&opened))
        return PictureWritten{Outcome::CannotWrite, QString::fromLocal8Bit(why->c_str())};
    return std::move(std::get<ReplacedOutput>(opened));
}

// `text` as XML character data: QSvgGenerator writes its title as it is, and
// a library's names are any bytes but blanks.
QString xmlText(const QString& text)
{
    QString kept;
    for (const QChar c : text)
        if (c.unicode() >= 0x20 && c.unicode() != 0xfffe && c.unicode() != 0xffff)
            kept += c;
    return kept.toHtmlEscaped();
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
    generator.setTitle(xmlText(title));
    generator.setDescription(QStringLiteral("A rooted tree drawn by Quillmore"));
    QPainter painter(&generator);
    // Its size in six digits may be a little beyond the picture, never short of it.
    if (background)
        painter.fillRect(QRectF(0, 0, static_cast<qreal>(exactInSixDigits(range.width())),
                                static_cast<qreal>(exactInSixDigits(range.height()))),
                         Qt::white);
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

// The head with the picture's size in pixels, exact: the generator writes
// millimetres, in six digits.
QByteArray exactHead(QByteArrayView head, QSize range)
{
    QByteArray exact = head.toByteArray();
    const qsizetype svg = exact.indexOf("<svg ");
    const auto set = [&](QByteArrayView name, const QByteArray& value) {
        const QByteArray key = name.toByteArray() + "=\"";
        const qsizetype start = exact.indexOf(key, svg);
        const qsizetype end = start < 0 ? -1 : exact.indexOf('"', start + key.size());
        if (end >= 0)
            exact.replace(start + key.size(), end - start - key.size(), value);
    };
    if (svg >= 0) {
        set("width", QByteArray::number(range.width()));
        set("height", QByteArray::number(range.height()));
        set("viewBox", "0 0 " + QByteArray::number(range.width()) + ' ' + QByteArray::number(range.height()));
    }
    return exact;
}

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
// when `put` failed. QSvgGenerator's text costs far more than writing it, so
// the stretches' documents are made on threads of their own, a few ahead of
// the one written, and joined in order.
Outcome writeSvg(const TreeStrokes& strokes, QSize range, const QString& title, UserInterface& ui,
                 const std::function<bool(QByteArrayView)>& put)
{
    const i32 n = strokes.vertexCount();
    const i32 stretches = std::max(1, stretchCount(n));
    const auto document = [&](i32 stretch) {
        const i32 from = stretch * stretchVertices;
        return svgDocument(strokes, range, title, from, std::min(n, from + stretchVertices), stretch == 0);
    };
    const auto ahead = static_cast<std::size_t>(std::clamp(std::thread::hardware_concurrency(), 1U, maxSvgThreads));
    // Waited for when this returns, however it returns.
    std::deque<std::future<QByteArray>> made;
    i32 next = 0;
    for (i32 stretch = 0; stretch < stretches; ++stretch) {
        while (next < stretches && made.size() < ahead)
            made.push_back(std::async(std::launch::async, document, next++));
        const QByteArray text = made.front().get();
        made.pop_front();
        const auto parts = splitSvg(text);
        if (!parts && stretch == 0) { // a generator that writes otherwise: the whole tree in one document
            const bool written = put(stretches == 1 ? text : svgDocument(strokes, range, title, 0, n, true));
            return written ? Outcome::Written : Outcome::CannotWrite;
        }
        if (!parts || (stretch == 0 && !put(exactHead(parts->head, range))) || !put(parts->body))
            return Outcome::CannotWrite;
        ui.stepProgress();
        if (stretch + 1 < stretches && ui.stopRequested())
            return Outcome::Stopped;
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
    auto file = openOutput(path);
    if (const auto* failed = std::get_if<PictureWritten>(&file))
        return *failed;
    // Encoded in memory (a fraction of the image), then written whole.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    QImageWriter writer(&encoded, "png");
    if (!writer.write(image))
        return {Outcome::CannotWrite, writer.errorString()};
    ReplacedOutput& output = std::get<ReplacedOutput>(file);
    if (const int error = output.write(std::string_view(encoded.data().constData(), encoded.data().size()));
        error != 0)
        return cannotWrite(error);
    if (const int error = output.commit(); error != 0)
        return cannotWrite(error);
    return {};
}

PictureWritten writeSvgFile(const TreeStrokes& strokes, QSize range, const QString& path, const QString& title,
                            UserInterface& ui)
{
    auto file = openOutput(path);
    if (const auto* failed = std::get_if<PictureWritten>(&file))
        return *failed;
    ReplacedOutput& output = std::get<ReplacedOutput>(file);
    int error = 0;
    const auto put = [&](QByteArrayView bytes) {
        error = output.write(std::string_view(bytes.data(), static_cast<std::size_t>(bytes.size())));
        return error == 0;
    };
    if (const Outcome outcome = writeSvg(strokes, range, title, ui, put); outcome != Outcome::Written)
        return outcome == Outcome::CannotWrite ? cannotWrite(error) : PictureWritten{outcome, {}};
    if (const int failed = output.commit(); failed != 0)
        return cannotWrite(failed);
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
        const TreeStrokes strokes(tree, font, StrokeTarget::Pixels);
        ui.setProgressMaximum(stretchCount(strokes.vertexCount()));
        return writePng(strokes, range, path, ui);
    }
    // The file names the font the numbers are drawn in, not the one asked for.
    QFont drawn = font;
    drawn.setFamily(QFontInfo(font).family());
    const TreeStrokes strokes(tree, drawn, StrokeTarget::Vector);
    ui.setProgressMaximum(stretchCount(strokes.vertexCount()));
    return writeSvgFile(strokes, range, path, title, ui);
}

} // namespace qm::picture
