#include "picture_texts.h"

namespace qm::picture::text {

namespace {
std::string pixels(PictureSize size)
{
    return std::to_string(size.width) + " x " + std::to_string(size.height) + " pixels";
}
} // namespace

std::string pngTooLarge(PictureSize size)
{
    return "The picture is " + pixels(size) + ", too large for a PNG image, which holds at most "
           + std::to_string(pngSideLimit) + " pixels a side and " + std::to_string(pngPixelLimit)
           + " pixels in all. Save it as SVG, which has no such bound.";
}

std::string pngNoMemory(PictureSize size)
{
    return "There is not enough memory for a PNG image of " + pixels(size)
           + ". Save the picture as SVG, which needs little memory.";
}

std::string pictureTitle(std::string_view name, int root) { return pictureTitle(name, std::to_string(root)); }

std::string pictureTitle(std::string_view name, std::string_view root)
{
    return std::string(name) + ", rooted at " + std::string(root);
}

std::string pageTooLarge(PictureFormat format, PictureSize size)
{
    return "The picture is " + pixels(size) + ", too large for "
           + (format == PictureFormat::Pdf ? "a PDF page" : "a TikZ picture") + ", which is at most "
           + std::to_string(pdfSideLimit) + " pixels (200 inches) a side. Draw it smaller, or save it as SVG, "
           "which has no such bound.";
}

std::string embeddingTitle(std::string_view title, long long substitution, std::string_view pattern)
{
    return std::string(title) + ", substitution " + std::to_string(substitution) + " of " + std::string(pattern);
}

std::string notAPictureName(std::string_view path)
{
    return "A picture is saved as SVG (.svg), PNG (.png), PDF (.pdf) or TikZ (.tex); \"" + std::string(path)
           + "\" ends in none of them.";
}

std::string noRasterPlugin(std::string_view plugin)
{
    return "PNG and PDF pictures are drawn by the picture plug-in of the window's package, quillmore, which is "
           "not installed here (there is no " + std::string(plugin) + "). Install quillmore, or draw the picture "
           "as SVG (.svg) or TikZ (.tex), which need nothing more.";
}

std::string rasterPluginRefused(std::string_view plugin, std::string_view reason)
{
    return "cannot load the picture plug-in " + std::string(plugin) + ", which draws PNG and PDF pictures: "
           + std::string(reason);
}

} // namespace qm::picture::text
