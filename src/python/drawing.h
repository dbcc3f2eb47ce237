#pragma once
#include <pybind11/pybind11.h>

namespace qm::python {

// Declares quillmore._engine._draw on `module`: a tree's picture, or an
// embedding's image in it, as the batch command's draw makes it.
void declareDrawing(pybind11::module_& module);

} // namespace qm::python
