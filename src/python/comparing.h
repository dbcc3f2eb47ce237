#pragma once
#include <pybind11/pybind11.h>

namespace qm::python {

// Declares quillmore._engine._compare: one comparison written to a report.
void declareComparing(pybind11::module_& module);

} // namespace qm::python
