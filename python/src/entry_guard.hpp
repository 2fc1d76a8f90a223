#pragma once
// The one wrapper around every module function: no C++ exception leaves the module. Out of memory
// anywhere in the core or the binding (std::bad_alloc) becomes MemoryError; the other exceptions
// that can escape become core errors under the function's mapping (see raise_escaped_exception).
// Exceptions thrown while the interpreter lock is released pass through AllowThreads, which takes
// the lock back as they unwind.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "errors.hpp"

namespace zsql::py {

using FastcallEntry = PyObject* (*)(PyObject*, PyObject* const*, Py_ssize_t, PyObject*);
using NoargsEntry = PyObject* (*)(PyObject*, PyObject*);

template <FastcallEntry F, ErrorMapping M>
PyObject* guarded_fastcall(PyObject* self, PyObject* const* args, Py_ssize_t nargs, PyObject* kwnames) noexcept {
  try {
    return F(self, args, nargs, kwnames);
  } catch (...) {
    return raise_escaped_exception(M);
  }
}

template <NoargsEntry F, ErrorMapping M>
PyObject* guarded_noargs(PyObject* self, PyObject* unused) noexcept {
  try {
    return F(self, unused);
  } catch (...) {
    return raise_escaped_exception(M);
  }
}

}  // namespace zsql::py
