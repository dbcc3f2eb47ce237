#pragma once
#include "source.h"
#include "tree.h"

#include <pybind11/pybind11.h>

#include <cstdint>
#include <string>

namespace qm::python {

// A UserWarning that the library's count claims `missing` more graphs than
// its file holds after the first `held`; nothing when it claims none.
void warnOfMissingEntries(const std::string& library, std::int64_t held, std::int64_t missing);

// Declares quillmore._engine._read on `module`.
void declareReading(pybind11::module_& module);

} // namespace qm::python
