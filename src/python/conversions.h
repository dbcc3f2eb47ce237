#pragma once
// The engine's values as Python's.
#include "core/big_count.h"

#include <pybind11/pybind11.h>

#include <string_view>

namespace qm::python {

// A name from a file as str: bytes that are no UTF-8 show U+FFFD, as in the
// table's JSON.
pybind11::str decoded(std::string_view bytes);

// The exact int, of any size.
pybind11::int_ pythonInt(const BigCount& value);

} // namespace qm::python
