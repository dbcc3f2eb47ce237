#pragma once
#include <pybind11/pybind11.h>

namespace qm::python {

// Declares quillmore._engine.Substitutions, the iterator over a
// comparison's substitutions, _substitutions that starts one, and
// _searches_running.
void declareSubstitutions(pybind11::module_& module);

} // namespace qm::python
