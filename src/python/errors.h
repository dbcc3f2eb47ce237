#pragma once
// How the engine's failures reach Python: each kind of failure is one C++
// exception here, turned into its Python exception where the call returns.
// The texts are the engine's, as the batch command says them.
#include <pybind11/pybind11.h>

#include <stdexcept>
#include <string>

namespace qm::python {

// Bad input: a malformed line ("FILE:LINE: why"), a graph that is no tree, a
// pair or a root the batch command refuses. quillmore.InputError, a
// ValueError.
struct InputFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// A count refused before it started ("cannot count: ..."):
// quillmore.CountRefused, an InputError.
struct CountRefusedFailure : InputFailure {
    using InputFailure::InputFailure;
};

// A file that cannot be opened or written ("cannot open the library PATH:
// why", "cannot write the report PATH: why"), as the OSError of its system
// error: FileNotFoundError, PermissionError, IsADirectoryError, or OSError
// itself (errorNumber 0).
struct OpenFailure : std::runtime_error {
    OpenFailure(const std::string& sentence, int errorNumber)
        : std::runtime_error(sentence), errorNumber(errorNumber)
    {
    }
    int errorNumber;
};

// A report that no run may write ("The report ... is the same file as ...",
// "... is being written by another run"): quillmore.ReportRefused, an
// InputError.
struct ReportRefusedFailure : InputFailure {
    using InputFailure::InputFailure;
};

// Memory ran out: MemoryError with the engine's words ("No Memory!!").
struct MemoryFailure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Declares quillmore.InputError, CountRefused and ReportRefused on `module` and
// turns the failures above, and the engine's GraphFileError, into Python
// exceptions.
void declareErrors(pybind11::module_& module);

} // namespace qm::python
