#pragma once
// What the files of the node objects share among themselves.
#define PY_SSIZE_T_CLEAN
#include <Python.h>

#include "errors.hpp"
#include "nodes.hpp"

namespace zsql::py {

// The type description of the `Expression` class: its properties, methods and type slots.
PyType_Spec* expression_type_spec();

// The deallocation of every node object.
void expression_dealloc(PyObject* self) noexcept;

// Runs a member body; a C++ exception that escapes it becomes the Python exception of the
// binding's rules (MemoryError for out of memory, the Internal error under `mapping` otherwise).
template <class F>
PyObject* guarded(ErrorMapping mapping, F&& body) noexcept {
  try {
    return body();
  } catch (...) {
    return raise_escaped_exception(mapping);
  }
}

}  // namespace zsql::py
