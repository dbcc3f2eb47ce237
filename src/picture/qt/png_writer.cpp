#include "png_writer.h"

#include "tree_painter.h"

#include <QImage>
#include <QImageWriter>
#include <QIODevice>
#include <QPainter>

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

RasterOutcome QtRasterPainter::write(const TreeSnapshot& tree, const TreePlaces& places, const PictureStyle& style,
                                     PictureFormat, UserInterface& ui, const ByteSink& out)
{
    const TreeStrokes strokes(tree, places);
    ui.setProgressMaximum(stretchCount(strokes.vertexCount()));
    QImage image(qtSize(pictureSize(places)), QImage::Format_RGB32);
    if (image.isNull())
        return RasterOutcome::NoMemory;
    image.fill(QColor(style.paper.red, style.paper.green, style.paper.blue));
    {
        QPainter painter(&image);
        QtStrokePainter draw(painter, font_, style, {0, 0}, everywhere);
        for (i32 from = 0; from < strokes.vertexCount(); from += stretchVertices) {
            if (ui.stopRequested())
                return RasterOutcome::Stopped;
            strokes.paint(draw, from, from + stretchVertices);
            draw.flush();
            ui.stepProgress();
        }
    }
    SinkDevice device(out);
    QImageWriter writer(&device, "png");
    if (!writer.write(image) || device.failed())
        return RasterOutcome::SinkFailed;
    return RasterOutcome::Written;
}

} // namespace qm::picture
