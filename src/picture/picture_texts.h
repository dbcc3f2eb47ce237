#pragma once
#include "picture_format.h"

#include <string>
#include <string_view>

// The words both programs use about saved pictures.
namespace qm::picture::text {

// A picture too large for a PNG image, or for the memory at hand.
std::string pngTooLarge(PictureSize size);
std::string pngNoMemory(PictureSize size);
// The title inside a picture file: the entry's name and the tree's root.
std::string pictureTitle(std::string_view name, int root);
// The same, the root shown by its name.
std::string pictureTitle(std::string_view name, std::string_view root);
// The same with the image of a pattern's substitution marked.
std::string embeddingTitle(std::string_view title, long long substitution, std::string_view pattern);
// A picture too large for a PDF page or a TikZ picture (TeX's dimensions
// end a little beyond a page's).
std::string pageTooLarge(PictureFormat format, PictureSize size);
// A file name that asks for no format.
std::string notAPictureName(std::string_view path);
// A PNG or PDF asked of the batch command where the plug-in that draws it is not
// installed (`plugin`: where it was looked for), or cannot be loaded.
std::string noRasterPlugin(std::string_view plugin);
std::string rasterPluginRefused(std::string_view plugin, std::string_view reason);

} // namespace qm::picture::text
