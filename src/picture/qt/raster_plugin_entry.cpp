// The plug-in that draws the batch command's PNG and PDF pictures with Qt
// Gui, on its offscreen platform: the batch command links no graphics
// library and loads this only when one of them is asked for.
#include "offscreen_application.h"
#include "png_writer.h"
#include "picture/raster_plugin.h"
#include "tree_painter.h"

#include <cstring>
#include <new>

namespace {

using namespace qm::picture;

class PluginPainter : public RasterPainter {
public:
    RasterOutcome write(const PaintedPicture& picture, PictureFormat format, qm::UserInterface& ui,
                        const ByteSink& out) override
    {
        try {
            const OffscreenApplication qt;
            return QtRasterPainter(pictureFont(picture.style)).write(picture, format, ui, out);
        } catch (const std::bad_alloc&) {
            return RasterOutcome::NoMemory;
        }
    }
};

} // namespace

extern "C" __attribute__((visibility("default"))) RasterPainter* quillmore_raster_painter(const char* version)
{
    static_assert(std::string_view(rasterPluginSymbol) == "quillmore_raster_painter");
    if (std::strcmp(version, QM_VERSION) != 0)
        return nullptr;
    static PluginPainter painter;
    return &painter;
}
