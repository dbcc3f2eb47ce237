#pragma once
#include "raster_painter.h"

#include <string>
#include <variant>

namespace qm::picture {

// The plug-in is a shared object with one symbol of C linkage, named
// rasterPluginSymbol, of type RasterPluginEntry: given the version of the
// program that loads it, its painter (which lives as long as the process),
// or null when it was built for another version (the two share these
// structures, so they must come from one build).
using RasterPluginEntry = RasterPainter* (*)(const char* version);
inline constexpr const char* rasterPluginSymbol = "quillmore_raster_painter";
// Its file's name, in the folder of the program's private libraries.
inline constexpr const char* rasterPluginName = "picture-qt.so";

// The plug-in where the installed programs keep it: beside the running
// program, in the folder that has the same place relative to it as the
// installed library folder has to the installed program folder.
std::string installedRasterPlugin();

// The painter of the plug-in at `path`, loaded (once; it stays loaded), or
// why not: the file is not there, or it cannot be loaded (its libraries
// missing, too little address space to map them, another version).
struct RasterPluginMissing {};
struct RasterPluginRefused {
    std::string reason;
};
std::variant<RasterPainter*, RasterPluginMissing, RasterPluginRefused> loadRasterPlugin(const std::string& path);

} // namespace qm::picture
