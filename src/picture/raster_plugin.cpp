#include "raster_plugin.h"

#include <filesystem>
#include <map>
#include <mutex>

#include <dlfcn.h>
#include <sys/stat.h>

namespace qm::picture {

std::string installedRasterPlugin()
{
    std::error_code failed;
    const std::filesystem::path program = std::filesystem::read_symlink("/proc/self/exe", failed);
    if (failed)
        return {};
    return (program.parent_path() / QM_RASTER_PLUGIN_FROM_BIN / rasterPluginName).lexically_normal().string();
}

std::variant<RasterPainter*, RasterPluginMissing, RasterPluginRefused> loadRasterPlugin(const std::string& path)
{
    static std::mutex mutex;
    static std::map<std::string, RasterPainter*> loaded;
    const std::lock_guard lock(mutex);
    if (const auto found = loaded.find(path); found != loaded.end())
        return found->second;
    struct stat file {};
    if (path.empty() || ::stat(path.c_str(), &file) != 0)
        return RasterPluginMissing{};
    void* const library = ::dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (library == nullptr) {
        const char* const why = ::dlerror();
        return RasterPluginRefused{why != nullptr ? why : "dlopen failed"};
    }
    const auto entry = reinterpret_cast<RasterPluginEntry>(::dlsym(library, rasterPluginSymbol));
    if (entry == nullptr) {
        ::dlclose(library);
        return RasterPluginRefused{std::string("it has no ") + rasterPluginSymbol};
    }
    RasterPainter* const painter = entry(QM_VERSION);
    if (painter == nullptr) {
        ::dlclose(library);
        return RasterPluginRefused{std::string("it is not of version ") + QM_VERSION + ", as this program is"};
    }
    // Never closed: Qt, once started, stays for the process.
    loaded.emplace(path, painter);
    return painter;
}

} // namespace qm::picture
