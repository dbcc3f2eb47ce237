#include "errors.h"

#include "core/graph_file_error.h"

#include <cerrno>

namespace py = pybind11;

namespace qm::python {

namespace {

PyObject* osErrorOf(int errorNumber)
{
    switch (errorNumber) {
    case ENOENT: return PyExc_FileNotFoundError;
    case EACCES:
    case EPERM: return PyExc_PermissionError;
    case EISDIR: return PyExc_IsADirectoryError;
    default: return PyExc_OSError;
    }
}

} // namespace

void declareErrors(py::module_& module)
{
    // Made once and kept for the life of the interpreter, as pybind11's own
    // exception types are.
    static py::handle inputError = PyErr_NewExceptionWithDoc(
        "quillmore.InputError",
        "Input that Quillmore refuses, in the batch command's words: a malformed line (FILE:LINE: why), a "
        "graph that is not a tree, a pattern bigger than its target, a root that is not a vertex.",
        PyExc_ValueError, nullptr);
    static py::handle countRefused = PyErr_NewExceptionWithDoc(
        "quillmore.CountRefused",
        "A count refused before it started because it would take too much memory or time; the text gives the "
        "figure that passed its limit.",
        inputError.ptr(), nullptr);
    module.add_object("InputError", inputError);
    module.add_object("CountRefused", countRefused);

    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const CountRefusedFailure& failure) {
            PyErr_SetString(countRefused.ptr(), failure.what());
        } catch (const InputFailure& failure) {
            PyErr_SetString(inputError.ptr(), failure.what());
        } catch (const GraphFileError& failure) {
            PyErr_SetString(inputError.ptr(), failure.what());
        } catch (const OpenFailure& failure) {
            PyErr_SetString(osErrorOf(failure.errorNumber), failure.what());
        } catch (const MemoryFailure& failure) {
            PyErr_SetString(PyExc_MemoryError, failure.what());
        }
    });
}

} // namespace qm::python
