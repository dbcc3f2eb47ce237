#include "batch_interface.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

namespace qm::cli {

std::string reportOpenError(const std::string& path)
{
    std::error_code error;
    // Opening a pipe would wait for a reader; the run refuses one too.
    if (std::filesystem::is_fifo(path, error))
        return std::strerror(ENXIO);
    const bool present = std::filesystem::exists(path, error);
    errno = 0;
    std::FILE* file = std::fopen(path.c_str(), present ? "ab" : "wbx");
    if (file == nullptr)
        return std::strerror(errno != 0 ? errno : EACCES);
    std::fclose(file);
    if (!present)
        std::filesystem::remove(path, error);
    return {};
}

} // namespace qm::cli
