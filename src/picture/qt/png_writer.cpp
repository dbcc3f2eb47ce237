#include "png_writer.h"

#include "tree_painter.h"

#include <QImage>
#include <QImageWriter>
#include <QIODevice>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

#include <limits>

namespace qm::picture {

namespace {

// A device that hands what is written to it on to a sink.
class SinkDevice : public QIODevice {
public:
    explicit SinkDevice(const ByteSink& out) : out_(out) { open(QIODevice::WriteOnly); }

    bool isSequential() const override { return true; }
    bool failed() const { return failed_; }

protected:
    qint64 readData(char*, qint64) override { return -1; }
    qint64 writeData(const char* data, qint64 size) override
    {
        if (failed_ || !out_(std::string_view(data, static_cast<std::size_t>(size)))) {
            failed_ = true;
            return -1;
        }
        return size;
    }

private:
    const ByteSink& out_;
    bool failed_ = false;
};

constexpr View everywhere{-std::numeric_limits<double>::max() / 4, -std::numeric_limits<double>::max() / 4,
                          std::numeric_limits<double>::max() / 4, std::numeric_limits<double>::max() / 4};

} // namespace

RasterOutcome QtRasterPainter::write(const PaintedPicture& picture, PictureFormat format, UserInterface& ui,
                                     const ByteSink& out)
{
    const TreeStrokes strokes(picture.tree, picture.places);
    ui.setProgressMaximum(stretchCount(strokes.vertexCount()));
    const auto paint = [&](QPainter& painter, bool wholePixels) {
        QtStrokePainter draw(painter, font_, picture.style, {0, 0}, everywhere, picture.image, wholePixels);
        for (i32 from = 0; from < strokes.vertexCount(); from += stretchVertices) {
            if (ui.stopRequested())
                return false;
            strokes.paint(draw, from, from + stretchVertices);
            draw.flush();
            ui.stepProgress();
        }
        return true;
    };
    const Colour paper = picture.style.paper;
    if (format == PictureFormat::Pdf) {
        SinkDevice device(out);
        QPdfWriter writer(&device);
        writer.setCreator(QStringLiteral("Quillmore"));
        writer.setTitle(QString::fromUtf8(picture.title.data(), static_cast<qsizetype>(picture.title.size())));
        // One pixel of the picture a unit of the page, 3/4 point.
        writer.setResolution(96);
        writer.setPageMargins(QMarginsF(0, 0, 0, 0));
        writer.setPageSize(QPageSize(QSizeF(picture.places.width * pointsPerPixel, picture.places.height * pointsPerPixel),
                                     QPageSize::Point, QString(), QPageSize::ExactMatch));
        QPainter painter;
        if (!painter.begin(&writer))
            return RasterOutcome::SinkFailed;
        painter.setRenderHint(QPainter::Antialiasing);
        painter.fillRect(QRectF(0, 0, picture.places.width, picture.places.height),
                         QColor(paper.red, paper.green, paper.blue));
        const bool painted = paint(painter, false);
        painter.end();
        if (!painted)
            return RasterOutcome::Stopped;
        return device.failed() ? RasterOutcome::SinkFailed : RasterOutcome::Written;
    }
    QImage image(qtSize(pictureSize(picture.places)), QImage::Format_RGB32);
    if (image.isNull())
        return RasterOutcome::NoMemory;
    image.fill(QColor(paper.red, paper.green, paper.blue));
    {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing, picture.style.smooth);
        if (!paint(painter, !picture.style.smooth))
            return RasterOutcome::Stopped;
    }
    SinkDevice device(out);
    QImageWriter writer(&device, "png");
    if (!writer.write(image) || device.failed())
        return RasterOutcome::SinkFailed;
    return RasterOutcome::Written;
}

} // namespace qm::picture
