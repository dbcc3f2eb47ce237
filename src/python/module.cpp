// quillmore._engine: the engine's commands for Python. The package
// quillmore (its __init__.py) is what users import; this module owns only
// the conversions between the engine's values and Python's.
#include "comparing.h"
#include "counting.h"
#include "drawing.h"
#include "errors.h"
#include "reading.h"
#include "source.h"
#include "substitutions.h"
#include "tree.h"

#include <pybind11/pybind11.h>

PYBIND11_MODULE(_engine, module)
{
    module.doc() = "Quillmore's engine: the calls behind the quillmore package.";
    qm::python::declareErrors(module);
    qm::python::declareSource(module);
    qm::python::declareTree(module);
    qm::python::declareReading(module);
    qm::python::declareCounting(module);
    qm::python::declareSubstitutions(module);
    qm::python::declareComparing(module);
    qm::python::declareDrawing(module);
}
