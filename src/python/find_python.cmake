# What the Python module is built with: Debian's own interpreter (for which
# pybind11-dev, python3-dev and the Python packages the tests use are
# installed) unless -DPython3_EXECUTABLE names another, its headers, and
# pybind11. Sets QUILLMORE_PYTHON_FOUND, and QUILLMORE_PYTHON to the
# interpreter the tests run the package with.
if(NOT DEFINED Python3_EXECUTABLE AND EXISTS /usr/bin/python3)
  set(Python3_EXECUTABLE /usr/bin/python3)
endif()
find_package(Python3 QUIET COMPONENTS Interpreter Development.Module)
if(Python3_FOUND)
  find_package(pybind11 CONFIG QUIET)
endif()
if(Python3_FOUND AND pybind11_FOUND)
  set(QUILLMORE_PYTHON_FOUND ON)
  set(QUILLMORE_PYTHON ${Python3_EXECUTABLE} CACHE INTERNAL "The Python the module is built for")
else()
  set(QUILLMORE_PYTHON_FOUND OFF)
endif()
