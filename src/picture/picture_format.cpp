#include "picture_format.h"

#include <cmath>

namespace qm::picture {

namespace {

bool sameLetters(std::string_view a, std::string_view b)
{
    if (a.size() != b.size())
        return false;
    for (std::size_t k = 0; k < a.size(); ++k) {
        const char c = a[k] >= 'A' && a[k] <= 'Z' ? static_cast<char>(a[k] - 'A' + 'a') : a[k];
        if (c != b[k])
            return false;
    }
    return true;
}

} // namespace

std::optional<PictureFormat> pictureFormatNamed(std::string_view name)
{
    if (sameLetters(name, "svg"))
        return PictureFormat::Svg;
    if (sameLetters(name, "png"))
        return PictureFormat::Png;
    if (sameLetters(name, "pdf"))
        return PictureFormat::Pdf;
    if (sameLetters(name, "tikz"))
        return PictureFormat::Tikz;
    return std::nullopt;
}

std::optional<PictureFormat> pictureFormatOf(std::string_view path)
{
    // What follows the last dot of the path's last name.
    const std::size_t slash = path.rfind('/');
    const std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    const std::size_t dot = name.rfind('.');
    if (dot == std::string_view::npos)
        return std::nullopt;
    const std::string_view extension = name.substr(dot + 1);
    if (sameLetters(extension, "tex"))
        return PictureFormat::Tikz;
    if (sameLetters(extension, "tikz"))
        return std::nullopt;
    return pictureFormatNamed(extension);
}

PictureSize pictureSize(const TreePlaces& places)
{
    return {static_cast<i64>(std::ceil(places.width)), static_cast<i64>(std::ceil(places.height))};
}

bool pngFits(PictureSize size)
{
    return size.width <= pngSideLimit && size.height <= pngSideLimit && size.width * size.height <= pngPixelLimit;
}

bool pdfFits(PictureSize size) { return size.width <= pdfSideLimit && size.height <= pdfSideLimit; }

} // namespace qm::picture
