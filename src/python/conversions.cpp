#include "conversions.h"

#include <cstdint>
#include <string>

namespace py = pybind11;

namespace qm::python {

py::str decoded(std::string_view bytes)
{
    PyObject* text = PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "replace");
    if (text == nullptr)
        throw py::error_already_set();
    return py::reinterpret_steal<py::str>(text);
}

py::int_ pythonInt(const BigCount& value)
{
    if (const auto small = value.toUint64())
        return py::reinterpret_steal<py::int_>(PyLong_FromUnsignedLongLong(*small));
    // Past 64 bits: the limbs, lowest first, as little-endian bytes.
    std::string bytes;
    bytes.reserve(value.limbs.size() * 4);
    for (const std::uint32_t limb : value.limbs)
        for (int shift = 0; shift < 32; shift += 8)
            bytes += static_cast<char>((limb >> shift) & 0xFF);
    return py::reinterpret_borrow<py::object>(reinterpret_cast<PyObject*>(&PyLong_Type))
        .attr("from_bytes")(py::bytes(bytes), "little");
}

} // namespace qm::python
