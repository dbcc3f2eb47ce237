#include "errors.h"

#include "core/graph_file_error.h"

#include <cerrno>
#include <cstring>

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

// The engine's sentence as the exception's message; the bytes of a path
// that are no UTF-8 show U+FFFD.
void raise(PyObject* type, const char* sentence)
{
    PyObject* message = PyUnicode_DecodeUTF8(sentence, static_cast<Py_ssize_t>(std::strlen(sentence)), "replace");
    if (message == nullptr)
        return; // the decoding's own error stands
    PyErr_SetObject(type, message);
    Py_DECREF(message);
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
    static py::handle reportRefused = PyErr_NewExceptionWithDoc(
        "quillmore.ReportRefused",
        "A report that no run may write, refused before anything was written: one of the run's libraries under "
        "any name, or a file another run is writing.",
        inputError.ptr(), nullptr);
    module.add_object("InputError", inputError);
    module.add_object("ReportRefused", reportRefused);
    module.add_object("CountRefused", countRefused);

    py::register_exception_translator([](std::exception_ptr thrown) {
        try {
            if (thrown)
                std::rethrow_exception(thrown);
        } catch (const CountRefusedFailure& failure) {
            raise(countRefused.ptr(), failure.what());
        } catch (const ReportRefusedFailure& failure) {
            raise(reportRefused.ptr(), failure.what());
        } catch (const InputFailure& failure) {
            raise(inputError.ptr(), failure.what());
        } catch (const GraphFileError& failure) {
            raise(inputError.ptr(), failure.what());
        } catch (const OpenFailure& failure) {
            raise(osErrorOf(failure.errorNumber), failure.what());
        } catch (const MemoryFailure& failure) {
            raise(PyExc_MemoryError, failure.what());
        }
    });
}

} // namespace qm::python
