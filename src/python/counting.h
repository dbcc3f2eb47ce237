#pragma once
#include <pybind11/pybind11.h>

namespace qm::python {

// Declares quillmore._engine._count, _table and TableRow on `module`.
void declareCounting(pybind11::module_& module);

} // namespace qm::python
