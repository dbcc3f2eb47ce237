#include "source.h"

#include "core/open_library.h"
#include "errors.h"

#include <pybind11/stl.h>

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace py = pybind11;

namespace qm::python {

namespace {

// The system error behind a refused path, for the OSError to raise; 0 when
// there is none (not a regular file or a pipe).
int openErrorNumber(const std::string& path)
{
    std::error_code error;
    const auto status = std::filesystem::status(path, error);
    if (error)
        return error.value();
    if (!std::filesystem::exists(status))
        return ENOENT;
    if (std::filesystem::is_directory(status))
        return EISDIR;
    if (!std::filesystem::is_regular_file(status) && !std::filesystem::is_fifo(status))
        return 0;
    return ::access(path.c_str(), R_OK) == 0 ? 0 : errno;
}

OpenFailure openFailure(const std::string& path, const std::string& why)
{
    return OpenFailure("cannot open the library " + path + ": " + why, openErrorNumber(path));
}

} // namespace

ReadOptions readOptions(const std::optional<std::string>& format, int base)
{
    ReadOptions options;
    if (format) {
        const auto named = formatNamed(*format);
        if (!named || *named == GraphFormat::Dot)
            throw py::value_error("format must be drg, graph6, sparse6 or edges, not " + *format);
        options.format = *named;
    }
    if (base != 0 && base != 1)
        throw py::value_error("base must be 0 or 1, not " + std::to_string(base));
    options.base = base;
    return options;
}

std::shared_ptr<const std::string> sourceBytes(const Source& source)
{
    if (source.bytes)
        return source.bytes;
    if (const std::string why = streamOpenError(source.name); !why.empty())
        throw openFailure(source.name, why);
    errno = 0;
    std::ifstream in(source.name, std::ios::binary);
    if (!in)
        throw openFailure(source.name, std::strerror(errno != 0 ? errno : EACCES));
    return readWhole(in);
}

std::unique_ptr<std::istream> sourceStream(const Source& source)
{
    if (source.bytes)
        return std::make_unique<BytesStream>(*source.bytes);
    if (const std::string why = streamOpenError(source.name); !why.empty())
        throw openFailure(source.name, why);
    errno = 0;
    auto in = std::make_unique<std::ifstream>(source.name, std::ios::binary);
    if (!*in)
        throw openFailure(source.name, std::strerror(errno != 0 ? errno : EACCES));
    return in;
}

BytesStream::Buffer::Buffer(const std::string& bytes)
{
    char* data = const_cast<char*>(bytes.data()); // only ever read
    setg(data, data, data + bytes.size());
}

BytesStream::BytesStream(const std::string& bytes) : std::istream(nullptr), buffer_(bytes) { rdbuf(&buffer_); }

void declareSource(py::module_& module)
{
    py::class_<Source>(module, "Source", "A library for the engine: a path, or a name and the bytes read.")
        .def(py::init([](std::string name, std::optional<py::bytes> bytes) {
                 Source source{std::move(name), nullptr};
                 if (bytes)
                     source.bytes = std::make_shared<const std::string>(*bytes);
                 return source;
             }),
             py::arg("name"), py::arg("bytes") = py::none());
}

} // namespace qm::python
